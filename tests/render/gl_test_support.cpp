/*
 * Supplies the drawing tests with a context on the software rasteriser, a way to open and paint
 * views, and pixel lookup in the frames read back. A test usually calls makeContext, openSizedView
 * and paintAndRead in that order and then looks at pixels. Failures are recorded without ending
 * the test and come back as a null context or an empty frame, so callers must check before relying
 * on the result.
 */
#include "tests/render/gl_test_support.h"

#include <cstdlib>
#include <vector>

#include "headless/picture_renderer.h"
#include "render/frame_readback.h"
#include "render/view_graphics.h"

// The software rasteriser gives the same pixels on every machine; pin it
// before any test touches EGL.
static const bool kSoftwareRendererPinned = [] {
    // Runs during static initialisation, ahead of main. The final 1 replaces a value already set
    // in the environment.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    return true;
}();

namespace velmora::test {

std::unique_ptr<HeadlessGlContext> makeContext(int width, int height) {
    (void)kSoftwareRendererPinned;
    auto result = HeadlessGlContext::create(width, height);
    EXPECT_TRUE(result.ok()) << result.error();
    return result ? std::move(*result) : nullptr;
}

void openSizedView(ViewState& view, GlContext& context, int width, int height) {
    // openView is given no size, so the view must carry it beforehand.
    view.imageWidth = width;
    view.imageHeight = height;
    openView(view, context);
}

FrameBitmap paintAndRead(ViewState& view, GlContext& context) {
    Expected<FrameBitmap> result = renderPicture(view, context);
    EXPECT_TRUE(result.ok()) << result.error();
    return result ? std::move(*result) : FrameBitmap{};
}

FrameBitmap readBack(GlContext& context) {
    // readFrameBitmap takes no context and reads from the current one.
    EXPECT_TRUE(context.makeCurrent());
    std::optional<FrameBitmap> frame = readFrameBitmap();
    context.release();
    EXPECT_TRUE(frame);
    return frame ? std::move(*frame) : FrameBitmap{};
}

Rgb pixelAt(const FrameBitmap& frame, int x, int y) {
    // Rows are stepped by their padded length: at width 321, pixel (2, 1) lies at 964 + 6 = 970.
    // Coordinates are not checked against the frame.
    const std::size_t rowBytes = static_cast<std::size_t>(bitmapRowBytes(frame.header.biWidth));
    const std::uint8_t* p = frame.pixels.get() + static_cast<std::size_t>(y) * rowBytes +
                            3 * static_cast<std::size_t>(x);
    // Stored blue first, returned red first.
    return {p[2], p[1], p[0]};
}

int countNonBlack(const FrameBitmap& frame) {
    int count = 0;
    for (int y = 0; y < frame.header.biHeight; ++y)
        for (int x = 0; x < frame.header.biWidth; ++x) {
            const Rgb c = pixelAt(frame, x, y);
            if (c.r != 0 || c.g != 0 || c.b != 0) ++count;
        }
    return count;
}

void showPoints(ViewState& view, std::initializer_list<Point3f> points) {
    view.quaternionMode = 1;
    view.surfacePlotMode = 0;
    view.surfaceWithQuaternion = 0;
    view.vertices = std::make_unique<VertexList>(points);
    // Kept equal to the list's length, since the view holds the count separately.
    view.totalVertices = static_cast<int>(points.size());
}

TempFolder::TempFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "velmora-render-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, terminated buffer.
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) ADD_FAILURE() << "cannot make a temporary folder";
    path_ = name.data();
}

TempFolder::~TempFolder() {
    // The error_code overload reports failure without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace velmora::test
