/*
 * Sizes a buffer from the viewport, lets glReadPixels fill it, then reorders the colours in place
 * and adds the matching header. The size is checked before memory is taken, and both failures
 * return before any pixel is read.
 */
#include "render/frame_readback.h"

#include <GL/gl.h>

#include <cstdint>
#include <limits>
#include <new>
#include <utility>

namespace velmora {

namespace {

// Pack state stays in the context between calls, so it is set before each read. Alignment 4
// matches the padding of the bitmap's rows: 5 pixels take 15 bytes, stored as 16.
void setPackState() {
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
}

// OpenGL delivers red, green, blue; the file stores blue, green, red.
void swapRedAndBlue(std::uint8_t* pixels, std::size_t rowBytes, int width, int height) {
    for (int row = 0; row < height; ++row) {
        // Each row starts from its own offset, because stepping by 3 across the padding would
        // misalign the following rows.
        std::uint8_t* pixel = pixels + static_cast<std::size_t>(row) * rowBytes;
        for (int column = 0; column < width; ++column, pixel += 3) std::swap(pixel[0], pixel[2]);
    }
}

}  // namespace

std::optional<FrameBitmap> readFrameBitmap() {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int width = viewport[2] > 0 ? viewport[2] : 0;
    const int height = viewport[3] > 0 ? viewport[3] : 0;

    const std::uint64_t rowBytes = bitmapRowBytes(width);
    const std::uint64_t imageBytes = rowBytes * static_cast<std::uint64_t>(height);
    // The header stores the size in 32 bits; this test makes the later cast lossless.
    if (imageBytes > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

    FrameBitmap frame;
    frame.pixelBytes = static_cast<std::size_t>(imageBytes);
    frame.pixels.reset(new (std::nothrow) std::uint8_t[frame.pixelBytes]());
    if (!frame.pixels) return std::nullopt;

    glFinish();
    setPackState();
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.pixels.get());
    swapRedAndBlue(frame.pixels.get(), static_cast<std::size_t>(rowBytes), width, height);
    frame.header = bitmapInfoHeader(width, height, static_cast<std::uint32_t>(imageBytes));
    return frame;
}

}  // namespace velmora
