/*
 * Feeds option texts to the readers and compares the values, or the whole error message, that come
 * back. The readers share no state, so the cases may stand in any order; the last test instead
 * changes one options object step by step, and there the order counts.
 */
#include "mesh/print_options.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PrintOptions, ReadsThePiecesToKeep) {
    EXPECT_EQ(PieceRule::largest, readPieceChoice("largest")->rule);
    EXPECT_EQ(PieceRule::all, readPieceChoice("all")->rule);
    // The text is in percent but the share is stored as a fraction, so 2.5% becomes 0.025.
    // Exponents, a missing sign and a space before the sign are refused.
    const Expected<PieceChoice> share = readPieceChoice("2.5%");
    ASSERT_TRUE(share);
    EXPECT_EQ(PieceRule::atLeastShare, share->rule);
    EXPECT_DOUBLE_EQ(0.025, share->share);
    EXPECT_DOUBLE_EQ(1.0, readPieceChoice("100%")->share);
    for (const char* refused : {"", "0%", "101%", "5", "%", "-5%", "biggest", "1e1%", "5 %"})
        EXPECT_EQ(
            "the pieces kept must be 'largest', 'all' or a share of the largest piece's "
            "volume such as '5%', not '" +
                std::string(refused) + "'",
            readPieceChoice(refused).error())
            << refused;
}

TEST(PrintOptions, ReadsTheTriangleBudget) {
    // Two layers are unwrapped: the outer one says whether the text was read, the inner one is
    // empty for "all", meaning no limit.
    EXPECT_FALSE(readTriangleBudget("all").value());
    EXPECT_EQ(4u, *readTriangleBudget("4").value());
    EXPECT_EQ(1000000u, *readTriangleBudget("1000000").value());
    // The last text is a whole number, but too large for 64 bits; it must be refused, not wrapped
    // round.
    for (const char* refused : {"0", "3", "-4", "", "1e6", "4.0", "1,000", "99999999999999999999"})
        EXPECT_EQ("the triangle budget must be 'all' or a whole number of at least 4, not '" +
                      std::string(refused) + "'",
                  readTriangleBudget(refused).error())
            << refused;
}

struct MillimetreCase {
    const char* text;
    bool size, base, wall;  // accepted as each
};

TEST(PrintOptions, ReadsMillimetres) {
    // Both ends of the ranges are covered: 2000 passes as a size and 2000.5 does not, while 0 is a
    // base but neither a size nor a wall.
    const MillimetreCase cases[] = {
        {"0", false, true, false},     {"0.5", false, true, true},
        {"1", true, true, true},       {"80", true, true, true},
        {"2000", true, true, false},   {"2000.5", false, false, false},
        {"100.25", true, true, false}, {"-1", false, false, false},
        {"1e3", false, false, false},  {"", false, false, false},
        {"nan", false, false, false},  {"inf", false, false, false},
        {"12mm", false, false, false}, {".5", false, true, true},
    };
    for (const MillimetreCase& c : cases) {
        EXPECT_EQ(c.size, readPrintSize(c.text).ok()) << c.text;
        EXPECT_EQ(c.base, readBaseHeight(c.text).ok()) << c.text;
        EXPECT_EQ(c.wall, readMinWall(c.text).ok()) << c.text;
    }
    EXPECT_DOUBLE_EQ(80.0, *readPrintSize("80"));
    EXPECT_EQ("the print size must be a number of millimetres from 1 to 2000, not '0'",
              readPrintSize("0").error());
    EXPECT_EQ("the base must be a number of millimetres from 0 to 2000, not '-2'",
              readBaseHeight("-2").error());
    EXPECT_EQ("the least wall must be a number of millimetres above 0 and at most 100, not '0'",
              readMinWall("0").error());
}

TEST(PrintOptions, TheBaseIsTwoPercentOfTheHeightUnlessGiven) {
    PrintOptions options;
    // Without a print size there is no base at all.
    EXPECT_EQ(0.0, baseHeightFor(options, 90.0));
    options.printSize = 100.0;
    // The share is taken of the height passed in, not of the print size: 0.02 * 90 = 1.8, where
    // 100 would give 2.
    EXPECT_DOUBLE_EQ(1.8, baseHeightFor(options, 90.0));
    // A base given as 0 must stay 0 and not fall back to the two percent.
    options.baseHeight = 0.0;
    EXPECT_EQ(0.0, baseHeightFor(options, 90.0));
    options.baseHeight = 3.0;
    EXPECT_EQ(3.0, baseHeightFor(options, 90.0));
}

}  // namespace
}  // namespace velmora
