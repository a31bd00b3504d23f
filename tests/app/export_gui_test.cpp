// "Export Point Cloud..." and "Export Surface Mesh...": the active view's
// geometry written as PLY through the File menu, on a thread of its own, and
// what the status bar then says.
#include <QFileInfo>
#include <QRegularExpression>
#include <QString>
#include <QTest>
#include <string>

#include "app_test_fixture.h"
#include "framework/frame_status_bar.h"
#include "jobs/background_surface.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

class ExportTest : public AppTest {
protected:
    // Waits until every file is written and has said so. A surface mesh the
    // picture has not made yet is made for the file first, on the worker
    // threads, and written once it is there.
    void waitForTheFiles() {
        ASSERT_TRUE(runUntil(
            [this] { return !view()->generatingSurface() && frame->fileWrites().running() == 0; }));
    }
    QString statusText() const { return frame->frameStatusBar()->currentMessage(); }
};

bool hasLine(const std::string& text, const std::string& line) {
    return text.find("\n" + line + "\n") != std::string::npos;
}

TEST_F(ExportTest, PointCloudNeedsAFinishedCalculation) {
    ASSERT_TRUE(command(cmd::kExportPointCloud));
    ASSERT_EQ(prompts->messages().size(), 1u);
    EXPECT_EQ(prompts->messages().back().text,
              "There is no point cloud to export yet. Please choose \"Draw3D Quaternion\" first.");
    EXPECT_TRUE(prompts->saveRequests().empty());

    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    ASSERT_TRUE(command(cmd::kCalculationStep));  // still calculating: refused too
    ASSERT_TRUE(command(cmd::kExportPointCloud));
    EXPECT_EQ(prompts->messages().size(), 2u);
    EXPECT_TRUE(prompts->saveRequests().empty());
}

TEST_F(ExportTest, WritesTheCloudAndTheMeshOfTheWindow) {
    showFinishedCloud();
    const QString cloud = tempPath("default-cloud.ply");
    const QString mesh = tempPath("default-surface.ply");
    prompts->answerSave(cloud);
    prompts->answerSave(mesh);
    ASSERT_TRUE(command(cmd::kExportPointCloud));
    ASSERT_TRUE(command(cmd::kExportSurfaceMesh));
    waitForTheFiles();
    EXPECT_TRUE(prompts->messages().empty());

    ASSERT_EQ(prompts->saveRequests().size(), 2u);
    EXPECT_EQ(prompts->saveRequests()[0].initialPath, "Velmor1-cloud.ply");
    EXPECT_EQ(prompts->saveRequests()[0].filter, "PLY Files (*.ply)|*.ply|All Files (*.*)|*.*||");
    EXPECT_EQ(prompts->saveRequests()[1].initialPath, "Velmor1-surface.ply");

    const std::string cloudText = fileBytes(cloud);
    EXPECT_TRUE(cloudText.starts_with("ply\nformat ascii 1.0\n"));
    EXPECT_TRUE(hasLine(cloudText, "element vertex 1476"));
    const std::string meshText = fileBytes(mesh);
    EXPECT_TRUE(hasLine(meshText, "element vertex 6561"));
    EXPECT_TRUE(hasLine(meshText, "element face 12640"));
}

TEST_F(ExportTest, TheStatusBarSaysWhatWasWritten) {
    struct Case {
        const char* name;
        int command;
        QString file;
        QString said;  // a pattern; the seconds vary
    };
    const Case cases[] = {
        {"cloud", cmd::kExportPointCloud, "c.ply",
         R"(^Point cloud "c\.ply": 1476 points, \d+\.\d seconds$)"},
        {"mesh", cmd::kExportSurfaceMesh, "m.ply",
         R"(^Surface mesh "m\.ply": 6561 vertices, \d+\.\d seconds$)"},
    };
    showFinishedCloud();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompts->answerSave(tempPath(c.file));
        ASSERT_TRUE(command(c.command));
        EXPECT_TRUE(statusText().startsWith("Writing \"" + c.file + "\"") ||
                    frame->fileWrites().running() == 0);
        waitForTheFiles();
        EXPECT_TRUE(QRegularExpression(c.said).match(statusText()).hasMatch())
            << statusText().toStdString();
        EXPECT_TRUE(QFileInfo::exists(tempPath(c.file)));
    }
    EXPECT_TRUE(prompts->messages().empty());
}

TEST_F(ExportTest, AMeshTheWindowDoesNotHoldIsGeneratedAwayFromItAndEscapeCancelsIt) {
    // The cloud's frames show the points alone: its surface was turned off.
    showFinishedCloud();
    ASSERT_TRUE(command(cmd::kSurfaceWithQuaternion));
    setEndlessCalculation(*view());
    const QString path = tempPath("endless.ply");
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kExportSurfaceMesh));
    // The command has returned; the mesh is generated meanwhile.
    EXPECT_TRUE(view()->generatingSurface());
    ASSERT_TRUE(runUntil([&] { return view()->surfaceBusy(); }));
    QTest::keyClick(view(), Qt::Key_Escape);
    EXPECT_FALSE(view()->generatingSurface());
    EXPECT_TRUE(runUntil([] { return backgroundSurfacesRunning() == 0; }));
    waitForTheFiles();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(prompts->messages().empty());
}

}  // namespace
}  // namespace velmora::testing
