/*
 * Checks how arrow keys turn a view in steps of 5 degrees and how wholeDegrees brings an angle
 * back to a whole number within one turn. These tests need no OpenGL context, only a ViewState and
 * its two angles.
 */
#include "render/rotation_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace velmora {
namespace {

TEST(RotateByKey, SeventyTwoUpPressesComeBackToZero) {
    ViewState view;
    for (int press = 1; press < 72; ++press) {
        rotateByKey(view, ArrowKey::Up);
        // Exact equality holds because small multiples of 5 have no rounding error in a float.
        ASSERT_EQ(view.rotX, -5.0f * press);
    }
    // From −355 this press reaches −360, whose remainder would carry a minus sign.
    rotateByKey(view, ArrowKey::Up);
    EXPECT_EQ(view.rotX, 0.0f);
    EXPECT_FALSE(std::signbit(view.rotX));  // a whole turn leaves no negative zero
    EXPECT_EQ(view.rotZ, 0.0f);
}

TEST(RotateByKey, EachKeyTurnsItsOwnAxis) {
    struct Case {
        ArrowKey key;
        float rotX, rotZ;
    } cases[] = {{ArrowKey::Up, -5, 0},
                 {ArrowKey::Down, 5, 0},
                 {ArrowKey::Left, 0, -5},
                 {ArrowKey::Right, 0, 5},
                 {ArrowKey::Other, 0, 0}};
    for (const Case& c : cases) {
        ViewState view;
        rotateByKey(view, c.key);
        EXPECT_EQ(view.rotX, c.rotX);
        EXPECT_EQ(view.rotZ, c.rotZ);
    }
}

TEST(RotateByKey, AnyKeyMakesBothAnglesWhole) {
    ViewState view;
    view.rotX = 12.5f;
    view.rotZ = -357.75f;
    // This key adds no step, yet both angles are still cut toward zero: −357.75 becomes −357.
    rotateByKey(view, ArrowKey::Other);
    EXPECT_EQ(view.rotX, 12.0f);
    EXPECT_EQ(view.rotZ, -357.0f);

    view.rotZ = 357.5f;
    rotateByKey(view, ArrowKey::Right);  // 362.5 → 362 → 2
    EXPECT_EQ(view.rotZ, 2.0f);
}

TEST(WholeDegrees, TruncatesAndKeepsTheSignOfTheDividend) {
    const float inf = std::numeric_limits<float>::infinity();
    // 1e10 is beyond a 32-bit int but exact as a float, and leaves 280 after 27777777 whole turns.
    // NaN and the infinities have no remainder and give 0.
    struct Case {
        float angle, whole;
    } cases[] = {{-365, -5},   {360, 0},       {-360, 0},          {359.9f, 359}, {-0.5f, 0},
                 {1e10f, 280}, {-1e10f, -280}, {std::nanf(""), 0}, {inf, 0},      {-inf, 0}};
    for (const Case& c : cases) {
        const float whole = wholeDegrees(c.angle);
        EXPECT_EQ(whole, c.whole) << c.angle;
        // −0 compares equal to 0, so the sign needs its own check.
        if (c.whole == 0) {
            EXPECT_FALSE(std::signbit(whole)) << c.angle;
        }
    }
}

}  // namespace
}  // namespace velmora
