/*
 * Pins the rule that turns a number into a colour byte: offset plus scale times input is cut to an
 * integer, whose low byte is the channel, or 255 minus it when bit 8 is set. The cases go from
 * ordinary inputs over the limits of the integer to three channels at once.
 */
#include "shading/color_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(ColorRule, ChannelsWithTheDefaultOffsetAndScale) {
    // Input 1 gives 222 + 111 = 333 = 256 + 77, so 255 - 77 = 178. Input -2.01 gives -1.11, cut
    // toward zero to -1, hence 0.
    struct Case {
        double input;
        int channel;
    } cases[] = {{0, 222}, {0.5, 234}, {1, 178},  {2, 67},   {2.5, 12},
                 {3, 43},  {10, 203},  {-3, 110}, {-2.01, 0}};
    for (const Case& c : cases) EXPECT_EQ(colorChannel(c.input, 222, 111), c.channel) << c.input;
}

TEST(ColorRule, FoldsTheTwosComplementLine) {
    // v = -256 sets bit 8 with a low byte of 0; values that are not finite
    // or beyond 64 bits count as -2^63, whose low nine bits are 0.
    struct Case {
        double input;
        int offset, scale;
        int channel;
    } cases[] = {
        {-256, 0, 1, 255},
        {511, 0, 1, 0},
        {512, 0, 1, 0},
        {767.9, 0, 1, 255},
        {std::numeric_limits<double>::quiet_NaN(), 222, 111, 0},
        {std::numeric_limits<double>::infinity(), 222, 111, 0},
        {-std::numeric_limits<double>::infinity(), 0, 1, 0},
        {1e300, 0, 1, 0},
        {-9223372036854775808.0, 0, 1, 0},
        {9007199254741248.0, 0, 1, 255},  // 2^53 + 256
    };
    for (const Case& c : cases)
        EXPECT_EQ(colorChannel(c.input, c.offset, c.scale), c.channel) << c.input;
}

TEST(ColorRule, ThreeChannelsTakeTheirOwnOffsetAndScale) {
    const double input[3] = {1.0, 0.0, 0.0};  // the squares of the point (1, 0, 0)
    const auto rgb = colorRuleBytes(input, ColorRuleSettings{});  // the defaults: 222, 111
    EXPECT_EQ(rgb[0], 178);
    EXPECT_EQ(rgb[1], 222);
    EXPECT_EQ(rgb[2], 222);

    // The third channel has scale 0, so 300 = 256 + 44 gives 211 whatever the input.
    const ColorRuleSettings own{{0, 10, 300}, {1, 2, 0}};
    const double same[3] = {5, 5, 5};
    const auto mixed = colorRuleBytes(same, own);
    EXPECT_EQ(mixed[0], 5);
    EXPECT_EQ(mixed[1], 20);
    EXPECT_EQ(mixed[2], 211);
}

}  // namespace
}  // namespace velmora
