/*
 * Follows a drawn frame out of OpenGL into files and checks the bytes that arrive there. The
 * bitmap tests paint known pixels or a default view, call saveFrameBitmap and read the file back;
 * others make the save fail and check that the folder is left as it was. The PNG and writePicture
 * tests start from a FrameBitmap read back once, so that both formats are compared with the same
 * pixels.
 */
#include "render/bitmap_export.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "headless/picture_renderer.h"
#include "picture/png_file.h"
#include "render/view_graphics.h"
#include "tests/render/gl_test_support.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint8_t byteAt(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint8_t>(bytes[at]);
}

// Fills the whole frame with one colour and the corner pixels with others,
// straight through OpenGL.
void paintCorners(GlContext& context, int width, int height) {
    // A fatal assertion returns from this helper only; the calling test carries on.
    ASSERT_TRUE(context.makeCurrent());
    // glClear obeys the scissor box, so the test is off for the full clear and on for the single
    // pixels, each cleared through a 1 × 1 box. Clearing avoids projection and lighting, which
    // would change the colours.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    auto fill = [](int x, int y, int r, int g, int b) {
        glScissor(x, y, 1, 1);
        glClearColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    };
    fill(0, 0, 10, 20, 30);           // lower left
    fill(width - 1, 0, 40, 50, 60);   // lower right
    fill(0, height - 1, 70, 80, 90);  // upper left
    glDisable(GL_SCISSOR_TEST);
    context.swapBuffers();
    context.release();
}

TEST(SaveFrameBitmap, StoresRowsBottomUpBlueFirstWithZeroPadding) {
    // 321 pixels make 963 bytes, which is no multiple of 4, so each row needs a padding byte. The
    // upper right corner stays black.
    const int width = 321, height = 3;
    auto context = test::makeContext(width, height);
    ASSERT_TRUE(context);
    paintCorners(*context, width, height);
    test::TempFolder folder;
    const fs::path path = folder.path() / "corners.bmp";
    ASSERT_EQ(saveFrameBitmap(*context, path.string()), BitmapSaveResult::ok);

    const std::string file = fileBytes(path);
    const std::size_t row = 964;  // 963 pixel bytes and one zero
    ASSERT_EQ(file.size(), 54 + row * height);
    const std::size_t pixels = 54;
    // Expected bytes in file order, blue first: the colour 10, 20, 30 is stored as 30, 20, 10.
    const std::uint8_t lowerLeft[] = {30, 20, 10};
    const std::uint8_t lowerRight[] = {60, 50, 40};
    const std::uint8_t upperLeft[] = {90, 80, 70};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(byteAt(file, pixels + k), lowerLeft[k]);
        // The last pixel of a row starts at 3 × 320 = 960, just before the padding byte at 963.
        // The top row of the picture is the last in the file and starts at 54 + 2 × 964 = 1982.
        EXPECT_EQ(byteAt(file, pixels + 3 * (width - 1) + k), lowerRight[k]);
        EXPECT_EQ(byteAt(file, pixels + row * (height - 1) + k), upperLeft[k]);
    }
    for (int r = 0; r < height; ++r) EXPECT_EQ(byteAt(file, pixels + row * r + 963), 0) << r;
}

TEST(SaveFrameBitmap, DefaultPictureHasTheViewersSize) {
    auto context = test::makeContext(320, 240);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 320, 240);
    paintView(view, *context);
    test::TempFolder folder;
    const fs::path path = folder.path() / "surface.bmp";
    ASSERT_EQ(saveFrameBitmap(*context, path.string()), BitmapSaveResult::ok);
    EXPECT_EQ(fs::file_size(path), 230454u);
    // The read-back follows the swap: saving twice gives the same frame.
    const fs::path again = folder.path() / "again.bmp";
    ASSERT_EQ(saveFrameBitmap(*context, again.string()), BitmapSaveResult::ok);
    EXPECT_EQ(fileBytes(path), fileBytes(again));
}

TEST(SaveFrameBitmap, UnwritablePathsLeaveNoFileBehind) {
    auto context = test::makeContext(8, 8);
    ASSERT_TRUE(context);
    test::TempFolder folder;
    // The parent folder does not exist, and the save must fail instead of creating it.
    const fs::path missingFolder = folder.path() / "missing" / "picture.bmp";
    const BitmapSaveResult result = saveFrameBitmap(*context, missingFolder.string());
    EXPECT_EQ(result, BitmapSaveResult::writeFailed);
    EXPECT_EQ(bitmapSaveMessage(result), "Could not save to file");
    EXPECT_FALSE(fs::exists(missingFolder.parent_path()));

    // Here a folder already holds the target name. It must survive, and the single entry counted
    // below shows that no partial or temporary file was left beside it.
    const fs::path directory = folder.path() / "taken.bmp";
    fs::create_directory(directory);
    EXPECT_EQ(saveFrameBitmap(*context, directory.string()), BitmapSaveResult::writeFailed);
    EXPECT_TRUE(fs::is_directory(directory));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
    EXPECT_EQ(bitmapSaveMessage(BitmapSaveResult::readFailed),
              "Unable to get OpenGL bitmap from screen!");
}

TEST(SaveFrameBitmap, ShortWriteKeepsTheOlderFile) {
    // That is 246 bytes, well above the limit of 100 set below, so the picture cannot be stored
    // whole.
    auto context = test::makeContext(8, 8);  // a file of 54 + 8 × 24 bytes
    ASSERT_TRUE(context);
    test::TempFolder folder;
    const fs::path path = folder.path() / "older.bmp";
    std::ofstream(path, std::ios::binary) << "older picture";

    // Files may grow to 100 bytes only: the write stores fewer bytes than
    // asked.
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the file size limit raises SIGXFSZ, whose default action ends the process. Ignored,
    // it lets the write report the failure to its caller.
    const auto previousHandler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays, so the process may raise the soft one
    // again without special rights.
    small.rlim_cur = 100;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const BitmapSaveResult result = saveFrameBitmap(*context, path.string());
    // Limit and signal handler belong to the whole process, so both are put back before the
    // checks, which may themselves write output to a file.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(result, BitmapSaveResult::writeFailed);
    // The old contents must be untouched, so the target may not be truncated before the new
    // picture is complete. The entry count then rules out a leftover partial file.
    EXPECT_EQ(fileBytes(path), "older picture");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// Decodes PNG bytes into top-down RGB rows.
std::vector<std::uint8_t> decodePng(const std::string& bytes, png_uint_32& width,
                                    png_uint_32& height) {
    png_image image;
    // libpng's simplified API wants the structure zeroed and its version set before reading
    // begins.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    // Set after the header is read, because that step fills in the file's own format. The buffer
    // size on the next line depends on this choice: 3 bytes a pixel.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, without the padding a bitmap has.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
    width = image.width;
    height = image.height;
    return rgb;
}

TEST(PngExport, HoldsTheSamePixelsAsTheBitmap) {
    // 61 pixels take 183 bytes, padded to 184 in the bitmap but not in the decoded PNG, so mixing
    // up the two row lengths would shift the pixels.
    auto context = test::makeContext(61, 37);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 61, 37);
    const FrameBitmap frame = test::paintAndRead(view, *context);
    const auto png = pngFileBytes(frame);
    ASSERT_TRUE(png);
    png_uint_32 width = 0, height = 0;
    const std::vector<std::uint8_t> rgb = decodePng(*png, width, height);
    ASSERT_EQ(width, 61u);
    ASSERT_EQ(height, 37u);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 61; ++x) {
            // The frame counts y from the bottom, the decoded rows from the top. Pixel (0, 0) is
            // therefore found at 36 × 61 × 3 = 6588.
            const std::uint8_t* p = &rgb[(static_cast<std::size_t>(36 - y) * 61 + x) * 3];
            const test::Rgb expected = test::pixelAt(frame, x, y);
            ASSERT_EQ(p[0], expected.r) << x << "," << y;
            ASSERT_EQ(p[1], expected.g) << x << "," << y;
            ASSERT_EQ(p[2], expected.b) << x << "," << y;
        }
}

TEST(WritePicture, ChoosesTheFormatByExtension) {
    auto context = test::makeContext(16, 16);
    ASSERT_TRUE(context);
    ViewState view;
    test::openSizedView(view, *context, 16, 16);
    const FrameBitmap frame = test::paintAndRead(view, *context);
    test::TempFolder folder;

    // The upper-case extension must select the bitmap format too.
    const fs::path bmp = folder.path() / "a.BMP";
    ASSERT_TRUE(writePicture(bmp.string(), frame).ok());
    EXPECT_EQ(fileBytes(bmp), bitmapFileBytes(frame.header, frame.pixelBlock()).value());

    const fs::path png = folder.path() / "a.png";
    ASSERT_TRUE(writePicture(png.string(), frame).ok());
    // The fixed signature that opens a PNG file.
    EXPECT_EQ(fileBytes(png).substr(0, 8), "\x89PNG\r\n\x1a\n");

    // Only the last extension counts: the .bmp inside the name does not help. The refusal must
    // name the path and create nothing.
    const fs::path other = folder.path() / "a.bmp.jpg";
    const Status written = writePicture(other.string(), frame);
    ASSERT_FALSE(written.ok());
    EXPECT_NE(written.error().find(other.string()), std::string::npos);
    EXPECT_FALSE(fs::exists(other));
}

}  // namespace
}  // namespace velmora
