// The 24-bit bitmap file: the 40-byte information header of a frame, its
// pixel block, and the complete file bytes with the 14-byte file header in
// front. All integers of the file are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "common/expected.h"

namespace velmora {

// The standard 40-byte bitmap information header.
struct BitmapInfoHeader {
    std::uint32_t biSize = 40;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;  // positive: rows stored bottom-up
    std::uint16_t biPlanes = 1;
    std::uint16_t biBitCount = 24;
    std::uint32_t biCompression = 0;  // 0 uncompressed, 1 and 2 run-length, 3 bit fields
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;
};

inline constexpr std::size_t kBitmapFileHeaderBytes = 14;
inline constexpr std::size_t kBitmapInfoHeaderBytes = 40;

// A frame read back from OpenGL: the header and the pixel block, rows
// bottom-up, each row blue, green, red per pixel and zero-padded to a
// multiple of 4 bytes.
struct FrameBitmap {
    BitmapInfoHeader header;
    std::unique_ptr<std::uint8_t[]> pixels;
    std::size_t pixelBytes = 0;

    std::span<const std::uint8_t> pixelBlock() const { return {pixels.get(), pixelBytes}; }
};

// Bytes of one stored row of a 24-bit picture: 3 × width rounded up to a
// multiple of 4.
std::uint64_t bitmapRowBytes(std::int64_t width);

// The header of an uncompressed 24-bit picture of this size.
BitmapInfoHeader bitmapInfoHeader(std::int32_t width, std::int32_t height,
                                  std::uint32_t imageBytes);

// Length of the information part (header plus colour table or masks) by the
// general rule of the format.
std::uint64_t bitmapInfoLength(const BitmapInfoHeader& header);

// Length of the pixel part: biSizeImage, or when that is 0,
// |biHeight| × ((biBitCount × biWidth + 7) div 8). Nothing when that is
// negative or does not fit.
std::optional<std::uint64_t> bitmapPixelLength(const BitmapInfoHeader& header);

// The whole file: file header, information header, pixel part. Nothing when
// the header calls for more than it holds (a colour table or masks) or for
// more pixel bytes than given, or when the file would pass 4 GiB.
std::optional<std::string> bitmapFileBytes(const BitmapInfoHeader& header,
                                           std::span<const std::uint8_t> pixels);

// Writes the file as common/output_file.h describes: a failed write leaves
// no partial file and an older file as it was. Fails with the reason, naming the file.
Status storeBitmapFile(const std::string& path, const BitmapInfoHeader& header,
                       std::span<const std::uint8_t> pixels);

}  // namespace velmora
