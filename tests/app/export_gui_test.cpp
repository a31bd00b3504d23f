// "Export Point Cloud..." and "Export Surface Mesh...": the active view's
// geometry written as PLY through the File menu.
#include <QString>
#include <string>

#include "app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

using ExportTest = AppTest;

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

}  // namespace
}  // namespace velmora::testing
