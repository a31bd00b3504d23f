/*
 * Turns a picture header and its pixel bytes into a bitmap file, in memory or on disk. Both ways
 * first go through bitmapHeaderBytes, which refuses a header that does not fit the pixels given or
 * the format's 32-bit sizes, and then through bitmapPixelPart, which relies on that check.
 * bitmapFileBytes joins the two parts in one string, while storeBitmapFile hands them one after
 * the other to an OutputFile and commits it.
 */
#include "picture/bitmap_file.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "common/output_file.h"

namespace velmora {

namespace {

constexpr std::uint32_t kUncompressed = 0;
constexpr std::uint32_t kRunLength8 = 1;
constexpr std::uint32_t kRunLength4 = 2;
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint64_t kBitFieldsInfoBytes = 52;

// Shifts out the lowest byte first: 54 in 4 bytes becomes 36 00 00 00 in hex. Bits above the given
// byte count are dropped silently, so the caller must make sure that the value fits.
void putLittleEndian(std::string& out, std::uint64_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(static_cast<char>((value >> (8 * k)) & 0xFF));
}

void putInfoHeader(std::string& out, const BitmapInfoHeader& h) {
    putLittleEndian(out, h.biSize, 4);
    // The cast to 32 unsigned bits keeps the two's complement pattern, so a height of -2 is stored
    // as FE FF FF FF.
    putLittleEndian(out, static_cast<std::uint32_t>(h.biWidth), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(h.biHeight), 4);
    putLittleEndian(out, h.biPlanes, 2);
    putLittleEndian(out, h.biBitCount, 2);
    putLittleEndian(out, h.biCompression, 4);
    putLittleEndian(out, h.biSizeImage, 4);
    putLittleEndian(out, static_cast<std::uint32_t>(h.biXPelsPerMeter), 4);
    putLittleEndian(out, static_cast<std::uint32_t>(h.biYPelsPerMeter), 4);
    putLittleEndian(out, h.biClrUsed, 4);
    putLittleEndian(out, h.biClrImportant, 4);
}

// Entries of the colour table: biClrUsed, or 2^biBitCount when that is 0
// (held to 2^32, past which no table fits anyway).
std::uint64_t paletteEntries(const BitmapInfoHeader& h) {
    if (h.biClrUsed != 0) return h.biClrUsed;
    // Without the bound, a biBitCount of 64 or more would make the shift undefined.
    return std::uint64_t{1} << std::min<unsigned>(h.biBitCount, 32);
}

}  // namespace

std::uint64_t bitmapRowBytes(std::int64_t width) {
    if (width <= 0) return 0;
    // Adding 3 and clearing the two low bits rounds up: width 5 gives 15 + 3 = 18, then 16.
    return (3 * static_cast<std::uint64_t>(width) + 3) & ~std::uint64_t{3};
}

BitmapInfoHeader bitmapInfoHeader(std::int32_t width, std::int32_t height,
                                  std::uint32_t imageBytes) {
    BitmapInfoHeader header;
    header.biWidth = width;
    header.biHeight = height;
    header.biSizeImage = imageBytes;
    return header;
}

std::uint64_t bitmapInfoLength(const BitmapInfoHeader& h) {
    switch (h.biCompression) {
        case kUncompressed:
            // Up to 8 bits a table is implied even when biClrUsed is 0: 8 bits give 40 + 4 × 256 =
            // 1064.
            if (h.biBitCount > 8 && h.biClrUsed == 0) return kBitmapInfoHeaderBytes;
            return kBitmapInfoHeaderBytes + 4 * paletteEntries(h);
        case kBitFields:
            return kBitFieldsInfoBytes + 4 * std::uint64_t{h.biClrUsed};
        case kRunLength8:
        case kRunLength4:
            return kBitmapInfoHeaderBytes + 4 * paletteEntries(h);
        default:
            return kBitmapInfoHeaderBytes;
    }
}

std::optional<std::uint64_t> bitmapPixelLength(const BitmapInfoHeader& h) {
    if (h.biSizeImage != 0) return h.biSizeImage;
    // The product is taken in 64 bits, where 16 by 32 bits cannot overflow. The row is rounded up
    // to whole bytes, not to a multiple of 4: 24 bits at width 5 give 127 / 8 = 15.
    const std::int64_t rowBytes = (std::int64_t{h.biBitCount} * std::int64_t{h.biWidth} + 7) / 8;
    if (rowBytes < 0) return std::nullopt;
    // Widening before abs matters for the lowest 32-bit height, whose magnitude has no 32-bit
    // signed form.
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(std::int64_t{h.biHeight}));
    std::uint64_t length = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(rowBytes), rows, &length))
        return std::nullopt;
    return length;
}

namespace {

// The file header and information header alone, under the conditions of
// bitmapFileBytes.
std::optional<std::string> bitmapHeaderBytes(const BitmapInfoHeader& header,
                                             std::span<const std::uint8_t> pixels) {
    const std::uint64_t infoLength = bitmapInfoLength(header);
    const std::optional<std::uint64_t> pixelLength = bitmapPixelLength(header);
    // A length other than 40 means a colour table or masks, which are not written here. Surplus
    // pixel bytes are accepted and left out.
    if (infoLength != kBitmapInfoHeaderBytes || !pixelLength || *pixelLength > pixels.size())
        return std::nullopt;
    const std::uint64_t fileSize = kBitmapFileHeaderBytes + infoLength + *pixelLength;
    // The size field has 4 bytes, and putLittleEndian would cut a larger size without notice.
    if (fileSize > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

    std::string bytes;
    bytes += "BM";
    putLittleEndian(bytes, fileSize, 4);
    putLittleEndian(bytes, 0, 2);
    putLittleEndian(bytes, 0, 2);
    // The offset of the pixels from the start of the file: 14 + 40 = 54.
    putLittleEndian(bytes, kBitmapFileHeaderBytes + infoLength, 4);
    putInfoHeader(bytes, header);
    return bytes;
}

// The pixel bytes the file holds; only for a header bitmapHeaderBytes took.
std::span<const std::uint8_t> bitmapPixelPart(const BitmapInfoHeader& header,
                                              std::span<const std::uint8_t> pixels) {
    // first requires a count no larger than the span, which bitmapHeaderBytes has checked.
    return pixels.first(static_cast<std::size_t>(bitmapPixelLength(header).value_or(0)));
}

}  // namespace

std::optional<std::string> bitmapFileBytes(const BitmapInfoHeader& header,
                                           std::span<const std::uint8_t> pixels) {
    std::optional<std::string> bytes = bitmapHeaderBytes(header, pixels);
    if (!bytes) return std::nullopt;
    const std::span<const std::uint8_t> part = bitmapPixelPart(header, pixels);
    bytes->append(reinterpret_cast<const char*>(part.data()), part.size());
    return bytes;
}

// The headers, then the pixels straight from the frame: no copy of the
// picture is made.
Status storeBitmapFile(const std::string& path, const BitmapInfoHeader& header,
                       std::span<const std::uint8_t> pixels) {
    const std::optional<std::string> headers = bitmapHeaderBytes(header, pixels);
    if (!headers)
        return fail("Cannot write \"" + path + "\": the picture has no valid bitmap layout");
    OutputFile file(path);
    file.write(*headers);
    const std::span<const std::uint8_t> part = bitmapPixelPart(header, pixels);
    file.write(std::string_view(reinterpret_cast<const char*>(part.data()), part.size()));
    // Only the status of commit is examined, so it must follow both writes.
    if (const FileStatus written = file.commit(); !written) return fail(written.error().message());
    return {};
}

}  // namespace velmora
