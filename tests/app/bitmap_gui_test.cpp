// "Save Bitmap As..." writes what the window shows: the same bytes the batch
// renderer writes for the same parameters.
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/standard_commands.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"

namespace velmora::testing {
namespace {

constexpr qint64 kBitmapBytes = 230454;  // 54 bytes of headers and 240 rows of 960
constexpr std::size_t kHeaderBytes = 54;

// Writes the batch renderer's bitmap of the default parameters in mode.
std::string batchBitmap(const QString& path, const QString& mode) {
    QProcess process;
    process.start(
        QStringLiteral(VELMORA_RENDER_BINARY),
        {QStringLiteral("--quiet"), QStringLiteral("--mode"), mode, QStringLiteral("-o"), path});
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "velmora-render failed: " << process.readAllStandardError().toStdString();
        return {};
    }
    return fileBytes(path);
}

// The largest difference of one colour byte between two bitmaps of equal
// size, and how many bytes differ at all.
struct Difference {
    int largest = 0;
    std::size_t bytes = 0;
};

Difference compare(const std::string& a, const std::string& b) {
    Difference difference;
    for (std::size_t i = kHeaderBytes; i < std::min(a.size(), b.size()); ++i) {
        const int d = std::abs(static_cast<int>(static_cast<unsigned char>(a[i])) -
                               static_cast<int>(static_cast<unsigned char>(b[i])));
        difference.largest = std::max(difference.largest, d);
        if (d != 0) ++difference.bytes;
    }
    return difference;
}

std::size_t nonBlackBytes(const std::string& bitmap) {
    return static_cast<std::size_t>(
        std::count_if(bitmap.begin() + kHeaderBytes, bitmap.end(), [](char c) { return c != 0; }));
}

using BitmapTest = AppTest;

TEST_F(BitmapTest, SaveBitmapAsWritesThePictureTheBatchRendererDraws) {
    struct Case {
        const char* mode;
        bool cloud;
    };
    for (const Case c : {Case{"surface", false}, Case{"cloud", true}}) {
        SCOPED_TRACE(c.mode);
        if (c.cloud) {
            showFinishedCloud();
            waitForPaint();
        }
        const QString path = tempPath(QStringLiteral("window-%1.bmp").arg(c.mode));
        prompts->answerSave(path);
        ASSERT_TRUE(command(cmd::kFileSaveAs));
        // The file is written by the queued request, after the save itself.
        ASSERT_TRUE(runUntil([&] { return QFileInfo(path).size() == kBitmapBytes; }));
        ASSERT_EQ(c.cloud ? 2u : 1u, prompts->saveRequests().size());
        EXPECT_TRUE(prompts->messages().empty());
        EXPECT_EQ(path, document()->bitmapPath);
        EXPECT_EQ(path, document()->GetPathName());
        EXPECT_EQ(QFileInfo(path).fileName(), document()->GetTitle());
        EXPECT_EQ(path, app->recentFiles().entries().front());

        const std::string window = fileBytes(path);
        const std::string batch = batchBitmap(tempPath(QStringLiteral("batch-%1.bmp").arg(c.mode)),
                                              QString::fromLatin1(c.mode));
        ASSERT_EQ(window.size(), batch.size());
        EXPECT_EQ(window.substr(0, kHeaderBytes), batch.substr(0, kHeaderBytes));
        // A real picture, not an empty frame.
        EXPECT_GT(nonBlackBytes(window), 10000u);
        // The window's depth buffer has 24 bits and the batch renderer's 32;
        // no two depths of these pictures fall together in one and apart in
        // the other, so every byte agrees.
        const Difference difference = compare(window, batch);
        EXPECT_EQ(0u, difference.bytes)
            << "bytes differ, by up to " << difference.largest << " levels";
    }
}

TEST_F(BitmapTest, CtrlSSavesAgainWithoutAskingOnceTheFileExists) {
    const QString path = tempPath("again.bmp");
    prompts->answerSave(path);
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return QFileInfo(path).size() == kBitmapBytes; }));
    ASSERT_EQ(1u, prompts->saveRequests().size());
    const std::string first = fileBytes(path);

    // Turned by a key, saved again: no question, the new picture.
    QTest::keyClick(view(), Qt::Key_Right);
    waitForPaint();
    QTest::keyClick(frame, Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(runUntil([&] { return fileBytes(path) != first; }));
    EXPECT_EQ(1u, prompts->saveRequests().size());
    EXPECT_EQ(static_cast<std::size_t>(kBitmapBytes), fileBytes(path).size());
    EXPECT_TRUE(prompts->messages().empty());
}

TEST_F(BitmapTest, SavingWhileCalculatingWritesTheClearedFrame) {
    ASSERT_TRUE(command(cmd::kDrawQuaternion));
    ASSERT_TRUE(command(cmd::kCalculationStep));
    const QString path = tempPath("running.bmp");
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kFileSaveAs));
    ASSERT_TRUE(runUntil([&] { return QFileInfo(path).size() == kBitmapBytes; }));
    EXPECT_EQ(0u, nonBlackBytes(fileBytes(path)));
}

TEST_F(BitmapTest, SaveFirstAsksWithTheBitmapFilterAndTheDocumentsName) {
    prompts->answerSave(std::nullopt);
    ASSERT_TRUE(command(cmd::kFileSaveAs));
    ASSERT_EQ(1u, prompts->saveRequests().size());
    EXPECT_EQ("BMP Files (*.bmp)|*.bmp|All Files (*.*)|*.*||",
              prompts->saveRequests().front().filter);
    EXPECT_EQ("Velmor1.bmp", prompts->saveRequests().front().initialPath);
    EXPECT_EQ("", document()->bitmapPath);
}

TEST_F(BitmapTest, APathInAMissingFolderShowsCouldNotSave) {
    const QString path = tempPath("missing/picture.bmp");
    prompts->answerSave(path);
    ASSERT_TRUE(command(cmd::kFileSaveAs));
    ASSERT_TRUE(runUntil([this] { return !prompts->messages().empty(); }));
    ASSERT_EQ(1u, prompts->messages().size());
    EXPECT_EQ("Could not save to file", prompts->messages().front().text);
    EXPECT_FALSE(QFileInfo::exists(path));
    // The framework had taken the name all the same.
    EXPECT_EQ("picture.bmp", document()->GetTitle());
}

}  // namespace
}  // namespace velmora::testing
