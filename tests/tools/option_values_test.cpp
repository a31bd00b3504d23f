/*
 * Gives the readers of single option values good and bad texts, and checks what they accept and
 * the value they return. Mesh and picture sizes run as parameterized tests, one per row of a
 * table, while the mode names need a single plain test. In the parameterized tests acceptance is
 * compared first, and a refused text ends the test there because it has no value to look at. The
 * wording of the errors is not compared here.
 */
#include "tools/option_values.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace velmora {
namespace {

struct MeshCase {
    // Becomes the end of the test's name, so it must be unique in its table and made of letters,
    // digits or underscores.
    const char* name;
    const char* text;
    bool accepted;
    // Compared for accepted texts; the refused rows put 0 here.
    int meshSize;
};

// Names the case in test listings.
void PrintTo(const MeshCase& c, std::ostream* os) { *os << c.text; }

class MeshSizeText : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshSizeText, IsReadStrictly) {
    const auto value = readMeshSize(GetParam().text);
    // This has to be an ASSERT: the value is dereferenced below, which needs a successful result.
    ASSERT_EQ(value.ok(), GetParam().accepted) << GetParam().text;
    if (!GetParam().accepted) return;
    EXPECT_EQ(*value, GetParam().meshSize);
}

// Nothing but decimal digits is accepted, so "-0" is refused although its value would be 0, and
// "0x10" is not cut short to 0. 2147483648 is one more than a 32-bit int can hold; 2147483647 does
// fit and is refused for the memory its surface would take.
INSTANTIATE_TEST_SUITE_P(
    Texts, MeshSizeText,
    ::testing::Values(MeshCase{"Zero", "0", true, 0}, MeshCase{"Default", "80", true, 80},
                      MeshCase{"LeadingZeros", "007", true, 7}, MeshCase{"Empty", "", false, 0},
                      MeshCase{"PlusSign", "+5", false, 0},
                      MeshCase{"LeadingBlank", " 5", false, 0},
                      MeshCase{"TrailingBlank", "5 ", false, 0},
                      MeshCase{"Fraction", "5.0", false, 0}, MeshCase{"Hex", "0x10", false, 0},
                      MeshCase{"NegativeZero", "-0", false, 0},
                      MeshCase{"BeyondInt", "2147483648", false, 0},
                      // Its surface would need 7 · 2147483648² floats.
                      MeshCase{"LargestInt", "2147483647", false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct SizeCase {
    const char* name;
    const char* text;
    bool accepted;
    // Both sides are 0 in the refused rows and are not compared there.
    int width;
    int height;
};

// Names the case in test listings.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.text; }

class PictureSizeText : public ::testing::TestWithParam<SizeCase> {};

TEST_P(PictureSizeText, IsReadStrictly) {
    const auto value = readPictureSize(GetParam().text);
    ASSERT_EQ(value.ok(), GetParam().accepted) << GetParam().text;
    if (!GetParam().accepted) return;
    EXPECT_EQ(value->width, GetParam().width);
    EXPECT_EQ(value->height, GetParam().height);
}

// Each side may be 1 to 8000, and the rows stand on both edges: 8000x8000 passes, 8001x1 and 1x0
// do not. The separator is one small "x" with no blanks around it, and a third part is refused
// rather than ignored.
INSTANTIATE_TEST_SUITE_P(Texts, PictureSizeText,
                         ::testing::Values(SizeCase{"Default", "320x240", true, 320, 240},
                                           SizeCase{"Smallest", "1x1", true, 1, 1},
                                           SizeCase{"Largest", "8000x8000", true, 8000, 8000},
                                           SizeCase{"TooWide", "8001x1", false, 0, 0},
                                           SizeCase{"ZeroHeight", "1x0", false, 0, 0},
                                           SizeCase{"CapitalX", "320X240", false, 0, 0},
                                           SizeCase{"NoWidth", "x240", false, 0, 0},
                                           SizeCase{"NoHeight", "320x", false, 0, 0},
                                           SizeCase{"NegativeWidth", "-1x5", false, 0, 0},
                                           SizeCase{"ThreeParts", "320x240x2", false, 0, 0},
                                           SizeCase{"Blanks", "320 x 240", false, 0, 0},
                                           SizeCase{"BeyondInt", "99999999999x1", false, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureModeText, OnlyTheTwoModeNames) {
    EXPECT_EQ(*readPictureMode("cloud"), PictureMode::cloud);
    EXPECT_EQ(*readPictureMode("surface"), PictureMode::surface);
    // The match is exact: a capital letter, a trailing blank or an empty text is refused.
    for (const char* text : {"", "Cloud", "surface ", "points"})
        EXPECT_FALSE(readPictureMode(text).ok()) << text;
}

}  // namespace
}  // namespace velmora
