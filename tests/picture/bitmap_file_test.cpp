/*
 * Checks the byte layout of 24-bit bitmap files and the length rules behind it, without any
 * drawing. fileOf pairs a header with a counting pixel block, sends both through bitmapFileBytes
 * and returns the whole file as a string, from which le32 and le16 pick fields by byte offset. The
 * last two tests skip that path and change single fields of a BitmapInfoHeader to reach the colour
 * table, pixel length and refusal rules.
 */
#include "picture/bitmap_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

std::uint32_t le32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Starts at the highest byte, so 36 84 03 00 (hex) becomes 0x38436 = 230454. Without the
    // unsigned cast a byte of 0x80 or more would be sign-extended over the bits gathered so far.
    for (int k = 3; k >= 0; --k) value = value << 8 | static_cast<std::uint8_t>(bytes[at + k]);
    return value;
}

std::uint16_t le16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) |
                                      static_cast<std::uint8_t>(bytes[at + 1]) << 8);
}

// The bytes of an uncompressed 24-bit picture whose pixel block counts up.
std::string fileOf(int width, int height) {
    const std::uint64_t imageBytes = bitmapRowBytes(width) * static_cast<std::uint64_t>(height);
    std::vector<std::uint8_t> pixels(imageBytes);
    // Byte k holds k mod 256, so a shifted or reordered pixel block shows up in the file.
    for (std::size_t k = 0; k < pixels.size(); ++k) pixels[k] = static_cast<std::uint8_t>(k);
    const auto bytes = bitmapFileBytes(
        bitmapInfoHeader(width, height, static_cast<std::uint32_t>(imageBytes)), pixels);
    EXPECT_TRUE(bytes);
    // A refused file comes back empty, which the size checks in the tests then catch as well.
    return bytes.value_or("");
}

TEST(BitmapFile, SizesFollowThePaddedRows) {
    // Rows are rounded up to a multiple of 4: 321 pixels take 963 bytes and become 964, 1 pixel
    // takes 3 and becomes 4. The file adds 54 header bytes, so 4 × 3 gives 54 + 3 × 12 = 90.
    struct Case {
        int width, height;
        std::uint64_t rowBytes, fileBytes;
    } cases[] = {
        {320, 240, 960, 230454}, {1, 1, 4, 58}, {321, 2, 964, 54 + 2 * 964}, {4, 3, 12, 90}};
    for (const Case& c : cases) {
        EXPECT_EQ(bitmapRowBytes(c.width), c.rowBytes) << c.width;
        const std::string file = fileOf(c.width, c.height);
        EXPECT_EQ(file.size(), c.fileBytes) << c.width;
        EXPECT_EQ(le32(file, 2), c.fileBytes) << c.width;
    }
}

TEST(BitmapFile, HeadersHoldTheStandardFields) {
    const std::string file = fileOf(320, 240);
    // Fatal on purpose: the reads below index the string without a bounds check.
    ASSERT_EQ(file.size(), 230454u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(le16(file, 6), 0);
    EXPECT_EQ(le16(file, 8), 0);
    EXPECT_EQ(le32(file, 10), 54u);      // bfOffBits
    EXPECT_EQ(le32(file, 14), 40u);      // biSize
    EXPECT_EQ(le32(file, 18), 320u);     // biWidth
    EXPECT_EQ(le32(file, 22), 240u);     // biHeight
    EXPECT_EQ(le16(file, 26), 1);        // biPlanes
    EXPECT_EQ(le16(file, 28), 24);       // biBitCount
    EXPECT_EQ(le32(file, 30), 0u);       // biCompression
    EXPECT_EQ(le32(file, 34), 230400u);  // biSizeImage
    for (std::size_t at = 38; at < 54; at += 4) EXPECT_EQ(le32(file, at), 0u) << at;
    // The pixel block follows unchanged.
    EXPECT_EQ(static_cast<std::uint8_t>(file[54]), 0);
    EXPECT_EQ(static_cast<std::uint8_t>(file[54 + 1000]), 1000 % 256);
}

TEST(BitmapFile, InfoAndPixelLengthsFollowTheGeneralRule) {
    // A colour table entry takes 4 bytes. With clrUsed 0, 8 bits call for 256 entries and 24 bits
    // for none; otherwise clrUsed is the count, as in 40 + 4 × 16. Compression 3 adds 12 bytes
    // before the table, so 2 colours give 40 + 12 + 8 = 60. Compression 7 ignores clrUsed.
    struct Case {
        std::uint32_t compression;
        std::uint16_t bitCount;
        std::uint32_t clrUsed;
        std::uint64_t infoLength;
    } cases[] = {{0, 24, 0, 40}, {0, 8, 0, 40 + 4 * 256}, {0, 8, 16, 40 + 64},  {0, 24, 2, 48},
                 {3, 16, 0, 52}, {3, 32, 2, 60},          {1, 8, 0, 40 + 1024}, {2, 4, 0, 40 + 64},
                 {2, 4, 3, 52},  {7, 24, 9, 40}};
    for (const Case& c : cases) {
        BitmapInfoHeader header;
        header.biCompression = c.compression;
        header.biBitCount = c.bitCount;
        header.biClrUsed = c.clrUsed;
        EXPECT_EQ(bitmapInfoLength(header), c.infoLength) << c.compression << " " << c.bitCount;
    }

    // With biSizeImage 0 the length is computed: 3 pixels × 3 bytes × 2 rows, the sign of the
    // height dropped. A non-zero biSizeImage wins over that, and a negative width has no length.
    BitmapInfoHeader header = bitmapInfoHeader(3, -2, 0);
    EXPECT_EQ(bitmapPixelLength(header), 2u * 9u);  // no padding in this rule
    header.biSizeImage = 24;
    EXPECT_EQ(bitmapPixelLength(header), 24u);
    header = bitmapInfoHeader(-3, 2, 0);
    EXPECT_FALSE(bitmapPixelLength(header));
}

TEST(BitmapFile, RefusesWhatItCannotWriteWhole) {
    const std::vector<std::uint8_t> pixels(12);
    EXPECT_FALSE(bitmapFileBytes(bitmapInfoHeader(4, 1, 16), pixels));  // more than given
    BitmapInfoHeader palette = bitmapInfoHeader(4, 1, 12);
    palette.biBitCount = 8;  // calls for a colour table this header does not hold
    EXPECT_FALSE(bitmapFileBytes(palette, pixels));
    EXPECT_TRUE(bitmapFileBytes(bitmapInfoHeader(4, 1, 12), pixels));
}

}  // namespace
}  // namespace velmora
