/*
 * Encodes a frame as PNG through a stdio stream whose bytes go to a callable instead of a file
 * descriptor. pngFileBytes collects them in a string, writePngFile passes them on to an
 * OutputFile. Both run isBottomUpRgb24 first, because encode takes the size and stride from the
 * header without checking them.
 */
#include "picture/png_file.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>

#include "common/output_file.h"

namespace velmora {

namespace {

bool isBottomUpRgb24(const FrameBitmap& frame) {
    const BitmapInfoHeader& h = frame.header;
    // A negative height marks a top-down bitmap; the fixed negative stride in encode would turn it
    // upside down, so it is refused along with empty sizes.
    if (h.biBitCount != 24 || h.biCompression != 0 || h.biWidth <= 0 || h.biHeight <= 0)
        return false;
    const std::uint64_t rowBytes = bitmapRowBytes(h.biWidth);
    // libpng takes the stride as a signed 32-bit number, so a longer row would not survive the
    // cast in encode. With that limit tested first, the product below fits in 64 bits; it keeps
    // libpng from reading past the pixels.
    return rowBytes <= static_cast<std::uint64_t>(std::numeric_limits<png_int_32>::max()) &&
           rowBytes * static_cast<std::uint64_t>(h.biHeight) <= frame.pixelBytes;
}

png_image imageOf(const FrameBitmap& frame) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(frame.header.biWidth);
    image.height = static_cast<png_uint_32>(frame.header.biHeight);
    image.format = PNG_FORMAT_BGR;
    return image;
}

// Encodes once, straight into the stream; a negative stride tells libpng
// the bottom row comes first.
bool encode(const FrameBitmap& frame, std::FILE* stream) {
    png_image image = imageOf(frame);
    const auto stride = static_cast<png_int_32>(bitmapRowBytes(frame.header.biWidth));
    const int done =
        png_image_write_to_stdio(&image, stream, 0, frame.pixels.get(), -stride, nullptr);
    png_image_free(&image);
    // Bytes may still sit in the stdio buffer when libpng returns, so success also needs the flush
    // to go through.
    return done != 0 && std::fflush(stream) == 0;
}

// A stdio stream whose writes go to a function: libpng writes through it.
template <typename Write>
std::FILE* streamTo(Write& write) {
    cookie_io_functions_t functions{};
    functions.write = [](void* cookie, const char* bytes, std::size_t size) -> ssize_t {
        return (*static_cast<Write*>(cookie))(std::string_view(bytes, size))
                   ? static_cast<ssize_t>(size)
                   : -1;
    };
    // The stream keeps only a pointer to write, so the callable must outlive the stream.
    return ::fopencookie(&write, "w", functions);
}

template <typename Write>
bool encodeTo(const FrameBitmap& frame, Write& write) {
    std::FILE* stream = streamTo(write);
    if (!stream) return false;
    const bool done = encode(frame, stream);
    // The stream is closed before done is looked at; the other order would leak it after a failed
    // encode.
    return std::fclose(stream) == 0 && done;
}

}  // namespace

std::optional<std::string> pngFileBytes(const FrameBitmap& frame) {
    if (!isBottomUpRgb24(frame)) return std::nullopt;
    try {
        std::string bytes;
        auto append = [&bytes](std::string_view more) {
            bytes += more;
            return true;
        };
        if (!encodeTo(frame, append)) return std::nullopt;
        return bytes;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

Status writePngFile(const std::string& path, const FrameBitmap& frame) {
    if (!isBottomUpRgb24(frame))
        return fail("Cannot write \"" + path + "\": the picture cannot be encoded as PNG");
    OutputFile file(path);
    auto write = [&file](std::string_view bytes) {
        file.write(bytes);
        return !file.failure();
    };
    // A failure recorded before encoding skips it, and one recorded by the write lambda keeps its
    // own reason. Only an encode that fails with nothing recorded gets the error below.
    if (!file.failure() && !encodeTo(frame, write) && !file.failure()) {
        file.fail(ENOMEM);  // libpng fails only for want of memory here
    }
    if (const FileStatus written = file.commit(); !written) return fail(written.error().message());
    return {};
}

}  // namespace velmora
