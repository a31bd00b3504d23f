/*
 * Checks how dialog fields are turned into typed values and back: numbers are formatted as text,
 * text is parsed as int, double or float, and the result is held against an optional range.
 * saveExchange ties these together by walking a list of steps, fetching each control's text
 * through a callback, and giving either all values or the first failure with its control.
 * ExchangeBinding derives such a step from a pointer to a member, so the member's type decides how
 * its text is read. Most tests are tables of cases in which an empty optional stands for the
 * opposite outcome, a refusal when parsing and a pass when checking ranges.
 */
#include "framework/dialog_data_exchange.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace velmora::fw {
namespace {

// These texts are compared word for word, so rewording a message in the exchange code means
// changing it here too.
const std::string kNotAnInteger = "Please enter an integer.";
const std::string kNotANumber = "Please enter a number.";
const std::string kImageSizeRange = "Please enter an integer between 1 and 8000.";
const std::string kUnitRange = "Please enter a number between 0 and 1.";

// 31 characters that parse, then more that would not.
const std::string kLongInteger = std::string(31, '9') + "abc";
// The first 31 characters are a 1 and 30 zeros, so the expected value is 1e30; the letters after
// them must not cause a refusal.
const std::string kLongNumber = "1" + std::string(30, '0') + "abc";
// Here the 31 characters are a 5 and 30 blanks. The blanks are dropped as trailing space, and the
// letters behind them are not seen.
const std::string kLongBlanks = "5" + std::string(30, ' ') + "abc";

// The expected outcome of reading a text: a value or the refusing message.
template <typename T>
struct ParseCase {
    std::string text;
    // Empty when the text must be refused; only then does message matter.
    std::optional<T> value;
    std::string message;
};

// Compares one parse result with its case. Both sides become optionals, so a wrong value, an
// unexpected refusal and an unexpected success all fail in the same comparison.
template <typename T>
void expectParsed(const ParseCase<T>& c, const Expected<T>& actual) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(c.value, actual ? std::optional<T>(*actual) : std::nullopt);
    // A successful result must report an empty error text.
    EXPECT_EQ(c.value ? std::string() : c.message, actual.error());
}

TEST(DialogDataExchange, ShowsMembersWithTheirSignificantDigits) {
    struct Case {
        std::string shown;
        std::string expected;
    };
    // A float shows at most six significant digits and a double fifteen. So 1234567 becomes
    // 1.23457e+06, and 2.2f shows as 2.2 without the digits of its binary rounding error.
    const Case cases[] = {
        {exchangeTextFromFloat(2.2f), "2.2"},
        {exchangeTextFromFloat(0.6f), "0.6"},
        {exchangeTextFromFloat(1234567.0f), "1.23457e+06"},
        {exchangeTextFromDouble(0.04), "0.04"},
        {exchangeTextFromDouble(0.033), "0.033"},
        {exchangeTextFromDouble(4.0), "4"},
        {exchangeTextFromDouble(1.0 / 3.0), "0.333333333333333"},
        {exchangeTextFromInt(-15), "-15"},
        {exchangeText(ExchangeValue(222)), "222"},
        {exchangeText(ExchangeValue(2.2f)), "2.2"},
        {exchangeText(ExchangeValue(0.01)), "0.01"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.shown);
}

TEST(DialogDataExchange, ReadsIntegers) {
    // Blanks and tabs around the number are dropped, but anything else left over refuses the text.
    // A number outside the int range is not refused; it becomes INT_MAX or INT_MIN, and it is left
    // to a range check to reject it. Zero is accepted as "0" but not as "-0".
    const ParseCase<int> cases[] = {
        {" 12 ", 12, {}},
        {"\t7", 7, {}},
        {"+5\t", 5, {}},
        {"0", 0, {}},
        {"-40", -40, {}},
        {"99999999999", INT_MAX, {}},
        {"-99999999999", INT_MIN, {}},
        {"99999999999999999999999", INT_MAX, {}},
        {kLongInteger, INT_MAX, {}},
        {kLongBlanks, 5, {}},
        {"12a", std::nullopt, kNotAnInteger},
        {"12 3", std::nullopt, kNotAnInteger},
        {"1.5", std::nullopt, kNotAnInteger},
        {"0x10", std::nullopt, kNotAnInteger},
        {"", std::nullopt, kNotAnInteger},
        {"   ", std::nullopt, kNotAnInteger},
        {"abc", std::nullopt, kNotAnInteger},
        {"-0", std::nullopt, kNotAnInteger},
    };
    for (const auto& c : cases) expectParsed(c, parseExchangeInt(c.text));
}

TEST(DialogDataExchange, ReadsNumbers) {
    // Unlike integers, numbers too large for the type are refused rather than clamped. A zero
    // result passes only for a plain zero: "0.0" is read, while "-0.0" and the underflowing
    // "1e-400" are refused.
    const ParseCase<double> cases[] = {
        {".5", 0.5, {}},
        {"0", 0.0, {}},
        {"0.0", 0.0, {}},
        {"1e3", 1000.0, {}},
        {" -2.25\t ", -2.25, {}},
        {kLongNumber, 1e30, {}},
        {"-0", std::nullopt, kNotANumber},
        {"-0.0", std::nullopt, kNotANumber},
        {"1e-400", std::nullopt, kNotANumber},  // underflows to zero
        // Beyond the double range.
        {"1e400", std::nullopt, kNotANumber},
        {"-1e400", std::nullopt, kNotANumber},
        {"1.7976931348623159e308", std::nullopt, kNotANumber},
        // The largest double shows as 1.79769313486232e+308, which lies
        // beyond; the largest with fifteen digits shows as itself.
        {"1.7976931348623157e308", std::nullopt, kNotANumber},
        {"1.79769313486231e308", 1.79769313486231e308, {}},
        {"", std::nullopt, kNotANumber},
        {"x", std::nullopt, kNotANumber},
        {"1,5", std::nullopt, kNotANumber},
        {"2.5f", std::nullopt, kNotANumber},
        // Only decimal notation is a number here.
        {"nan", std::nullopt, kNotANumber},
        {"-NaN(1)", std::nullopt, kNotANumber},
        {"inf", std::nullopt, kNotANumber},
        {"-infinity", std::nullopt, kNotANumber},
        {"0x10", std::nullopt, kNotANumber},
        {"0x1p3", std::nullopt, kNotANumber},
        {" +0X.8", std::nullopt, kNotANumber},
    };
    for (const auto& c : cases) expectParsed(c, parseExchangeDouble(c.text));
}

TEST(DialogDataExchange, ReadsFloatsRoundedToTheNearestFloat) {
    // The text is judged as a double first and rounded to float afterwards. That is why "1e-50"
    // passes and becomes 0, although "1e-400" is refused as a double. At the upper end,
    // 3.40282356e38 lies just below the halfway point of about 3.40282357e38 and rounds down to
    // FLT_MAX, while 3.4028236e38 lies above it and is refused.
    const ParseCase<float> cases[] = {
        {"1e3", 1000.0f, {}},
        {"0.6", 0.6f, {}},
        {"2.2", 2.2f, {}},
        {"1e-50", 0.0f, {}},  // nonzero as read, so not refused
        {"3.40282356e38", FLT_MAX, {}},
        // Beyond the float range, from halfway between FLT_MAX and 2^128 on.
        {"3.4028235e38", FLT_MAX, {}},
        {"3.4028236e38", std::nullopt, kNotANumber},
        {"1e39", std::nullopt, kNotANumber},
        {"-1e300", std::nullopt, kNotANumber},
        {"1e400", std::nullopt, kNotANumber},
        {"-0", std::nullopt, kNotANumber},
        {"7 7", std::nullopt, kNotANumber},
        {"nan", std::nullopt, kNotANumber},
        {"INF", std::nullopt, kNotANumber},
    };
    for (const auto& c : cases) expectParsed(c, parseExchangeFloat(c.text));
}

TEST(DialogDataExchange, RoundsBeyondTheFloatRangeAsIeeeDoes) {
    struct Case {
        double value;
        float expected;
    };
    const Case cases[] = {
        {static_cast<double>(FLT_MAX), FLT_MAX},
        {0x1.fffffefffffffp127, FLT_MAX},  // just below halfway to 2^128
        {0x1.ffffffp127, INFINITY},        // halfway: ties to even
        {-DBL_MAX, -INFINITY},
        {INFINITY, INFINITY},
        {1e-50, 0.0f},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, roundToFloat(c.value)) << c.value;
    // NaN compares unequal to itself, so it cannot be a row of the table above.
    EXPECT_TRUE(std::isnan(roundToFloat(NAN)));
}

TEST(DialogDataExchange, ChecksInclusiveRanges) {
    struct Case {
        Status actual;
        // The refusing message, or empty when the value lies within the range.
        std::optional<std::string> expected;
    };
    // Both limits belong to the range: 1 and 8000 pass, 0 and 8001 do not. INT_MAX is included
    // because that is what an oversized integer text is read as. Limits in a message show six
    // significant digits, so 2.0 / 3.0 appears as 0.666667. A default ExchangeRange sets no
    // limits.
    const Case cases[] = {
        {checkIntRange(0, 1, 8000), kImageSizeRange},
        {checkIntRange(8001, 1, 8000), kImageSizeRange},
        {checkIntRange(INT_MAX, 1, 8000), kImageSizeRange},
        {checkIntRange(1, 1, 8000), std::nullopt},
        {checkIntRange(8000, 1, 8000), std::nullopt},
        {checkIntRange(-1, 0, 255), "Please enter an integer between 0 and 255."},
        {checkIntRange(-5, -10, -1), std::nullopt},
        {checkFloatRange(1.5, 0.0, 1.0), kUnitRange},
        {checkFloatRange(-0.001, 0.0, 1.0), kUnitRange},
        {checkFloatRange(0.0, 0.0, 1.0), std::nullopt},
        {checkFloatRange(1.0, 0.0, 1.0), std::nullopt},
        {checkFloatRange(3.0, 0.125, 2.0 / 3.0),
         "Please enter a number between 0.125 and 0.666667."},
        {checkExchangeRange(ExchangeValue(256), IntRange{0, 255}),
         "Please enter an integer between 0 and 255."},
        {checkExchangeRange(ExchangeValue(1.5f), FloatRange{0.0, 1.0}), kUnitRange},
        {checkExchangeRange(ExchangeValue(1.5), ExchangeRange{}), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected.has_value(), !c.actual.ok()) << c.expected.value_or("passes");
        // A passing status must also give an empty error text, so this comparison holds for both
        // outcomes.
        EXPECT_EQ(c.expected.value_or(""), c.actual.error());
    }
}

// The image size of the coordinates dialog, height read before width, then
// a float member limited to 0..1.
const std::vector<ExchangeStep> kSteps = {
    {1010, ExchangeStep::Kind::Int, IntRange{1, 8000}},
    {1009, ExchangeStep::Kind::Int, IntRange{1, 8000}},
    {1003, ExchangeStep::Kind::Double, {}},
    {1011, ExchangeStep::Kind::Float, FloatRange{0.0, 1.0}},
};

TEST(DialogDataExchange, SavesInStepOrderAndReportsTheFirstFailure) {
    struct Case {
        std::map<int, std::string> texts;
        // The control whose text is refused; empty when all four texts are accepted.
        std::optional<int> failingControl;
        std::string message;
    };
    // The steps run 1010, 1009, 1003, 1011, which is not the sorted order of the map. The first
    // row has two bad sizes and must report 1010. In the second, the range failure at 1009 comes
    // before the unreadable "x" at 1003, so each step checks its range before the next text is
    // parsed.
    const Case cases[] = {
        {{{1010, "0"}, {1009, "8001"}, {1003, "1"}, {1011, "0.5"}}, 1010, kImageSizeRange},
        {{{1010, "480"}, {1009, "0"}, {1003, "x"}, {1011, "2"}}, 1009, kImageSizeRange},
        {{{1010, "a"}, {1009, "0"}, {1003, "1"}, {1011, "0.5"}}, 1010, kNotAnInteger},
        {{{1010, "480"}, {1009, "640"}, {1003, "-0"}, {1011, "2"}}, 1003, kNotANumber},
        {{{1010, "480"}, {1009, "640"}, {1003, "1"}, {1011, "1.01"}}, 1011, kUnitRange},
        // Rounded to float it is exactly 1, which the range lets pass.
        {{{1010, "480"}, {1009, "640"}, {1003, "1"}, {1011, "1.00000001"}}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // The text is asked for by control id, and at() throws if a step names a control the case
        // has no text for.
        const Expected<std::vector<ExchangeValue>, ExchangeFailure> values =
            saveExchange(kSteps, [&](int id) { return c.texts.at(id); });
        ASSERT_EQ(c.failingControl.has_value(), !values.ok());
        if (!c.failingControl) continue;
        EXPECT_EQ(*c.failingControl, values.error().controlId);
        EXPECT_EQ(c.message, values.error().message);
    }
}

TEST(DialogDataExchange, SavesEveryMemberWithItsOwnType) {
    const std::map<int, std::string> texts = {
        {1010, " 768 "}, {1009, "1024"}, {1003, ".5"}, {1011, "0.6"}};
    const Expected<std::vector<ExchangeValue>, ExchangeFailure> values =
        saveExchange(kSteps, [&](int id) { return texts.at(id); });
    ASSERT_TRUE(values) << values.error().message;
    // The values come in step order, height before width. Comparing variants also compares the
    // type they hold, so 0.5 must be a double and 0.6f a float; equal numbers of another type
    // would fail.
    const std::vector<ExchangeValue> expected = {768, 1024, 0.5, 0.6f};
    EXPECT_EQ(expected, *values);
}

// A field is read as its member's type: the step's kind comes from the
// member, and a member of a type the exchange cannot hold does not compile.
static_assert(!std::is_constructible_v<ExchangeBinding, int, long*>);
// An unsigned member is not taken for an int, even though the two have the same size.
static_assert(!std::is_constructible_v<ExchangeBinding, int, unsigned*>);
// A pointer to const does not convert to the writable double* that a binding takes.
static_assert(!std::is_constructible_v<ExchangeBinding, int, const double*>);

TEST(DialogDataExchange, TheStepOfAMemberReadsItsType) {
    int count = 0;
    float share = 0;
    double factor = 0;
    // The pointer type alone selects the kind. The third binding names no range, and its step must
    // then hold std::monostate, meaning no limits.
    const ExchangeBinding bindings[] = {
        {1000, &count, IntRange{1, 8000}}, {1001, &share, FloatRange{0, 1}}, {1002, &factor}};
    const ExchangeStep::Kind kinds[] = {ExchangeStep::Kind::Int, ExchangeStep::Kind::Float,
                                        ExchangeStep::Kind::Double};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(1000 + i, bindings[i].step().controlId);
        EXPECT_EQ(kinds[i], bindings[i].step().kind);
    }
    // The binding keeps the address of the member itself, not a copy of its value.
    EXPECT_EQ(&count, std::get<int*>(bindings[0].member()));
    EXPECT_TRUE(std::holds_alternative<IntRange>(bindings[0].step().range));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(bindings[2].step().range));
}

}  // namespace
}  // namespace velmora::fw
