/*
 * Encodes a PNG entirely in memory, running encode twice: once without a buffer to learn the size,
 * once to fill a string of that size. writePngFile passes on only finished bytes, so a picture
 * that cannot be encoded never reaches the file.
 */
#include "render/png_export.h"

#include <png.h>

#include <cstring>
#include <limits>
#include <new>

#include "common/atomic_file.h"

namespace velmora {

namespace {

bool isBottomUpRgb24(const FrameBitmap& frame) {
    const BitmapInfoHeader& h = frame.header;
    if (h.biBitCount != 24 || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    const std::uint64_t rowBytes = bitmapRowBytes(h.biWidth);
    // The stride is negated as a signed 32-bit value later, hence the limit. The second test makes
    // sure the buffer holds every row the header announces.
    return rowBytes <= static_cast<std::uint64_t>(std::numeric_limits<png_int_32>::max()) &&
           rowBytes * static_cast<std::uint64_t>(h.biHeight) <= frame.pixelBytes;
}

png_image imageOf(const FrameBitmap& frame) {
    png_image image;
    // libpng's simplified interface requires the opaque pointer to be null and the version to be
    // set before the first call; the zeroing covers the pointer.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.header.biWidth);
    image.height = static_cast<png_uint_32>(frame.header.biHeight);
    image.format = PNG_FORMAT_BGR;
    return image;
}

// Encodes into memory; a negative stride tells libpng the bottom row comes
// first.
bool encode(const FrameBitmap& frame, void* memory, png_alloc_size_t& size) {
    png_image image = imageOf(frame);
    const auto stride = static_cast<png_int_32>(bitmapRowBytes(frame.header.biWidth));
    const int done =
        png_image_write_to_memory(&image, memory, &size, 0, frame.pixels.get(), -stride, nullptr);
    png_image_free(&image);
    return done != 0;
}

}  // namespace

std::optional<std::string> pngFileBytes(const FrameBitmap& frame) {
    if (!isBottomUpRgb24(frame)) return std::nullopt;
    png_alloc_size_t size = 0;
    if (!encode(frame, nullptr, size)) return std::nullopt;
    try {
        std::string bytes(static_cast<std::size_t>(size), '\0');
        // size goes in as the room available and comes back as the bytes written, so the string is
        // trimmed to it afterwards.
        if (!encode(frame, bytes.data(), size)) return std::nullopt;
        bytes.resize(static_cast<std::size_t>(size));
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

// A string in the result is the reason for a failure, whereas in pngFileBytes it is the data.
std::optional<std::string> writePngFile(const std::string& path, const FrameBitmap& frame) {
    const std::optional<std::string> bytes = pngFileBytes(frame);
    if (!bytes) return "Cannot write \"" + path + "\": the picture cannot be encoded as PNG";
    return writeFileAtomically(path, *bytes);
}

}  // namespace velmora
