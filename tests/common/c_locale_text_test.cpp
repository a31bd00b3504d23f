/*
 * Checks the conversions between numbers and text against the C library and against tables of
 * known results. The formatters are compared with snprintf over awkward values and several
 * precisions, then with fixed texts. The two parsers are given input that stops early, overflows,
 * holds a NUL or has no number at all. The last test repeats a few conversions under a German
 * locale, where printf itself writes a comma.
 */
#include "common/c_locale_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/common/german_locale.h"

namespace velmora {
namespace {

using namespace std::string_view_literals;

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Doubles compared bit for bit, so that NaN, -NaN and -0.0 count.
void expectSameBits(double expected, double actual, std::string_view input) {
    // With == a NaN would not even match itself, and -0.0 would pass for 0.0.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(expected), std::bit_cast<std::uint64_t>(actual))
        << "input \"" << input << "\": expected " << expected << ", got " << actual;
}

std::string printfText(const char* format, int precision, double value) {
    // The longest text asked for is -DBL_MAX with 30 decimals: a sign, 309 digits, the point and
    // 30 decimals make 341 characters, well within the buffer. snprintf would cut a longer one off
    // without an error here.
    char text[512];
    std::snprintf(text, sizeof text, format, precision, value);
    return text;
}

// Values whose printf text is hard to get right: special values, signed
// zeros, ties, subnormals and the largest magnitudes.
const std::vector<double> kAwkwardValues = {
    0.0,        -0.0,      0.5,      1.5,       2.5,          -2.5,       0.125, 0.0000004,
    -0.0000004, 0.0000005, 0.6f,     -0.83,     150.0,        1e15,       1e22,  1e190,
    -1e300,     DBL_MAX,   -DBL_MAX, DBL_MIN,   DBL_TRUE_MIN, 123456.789, kInf,  -kInf,
    kNaN,       -kNaN,     0.1,      1.0 / 3.0, 9.9999995,    999999.5,   1e-5,  -7e-300,
};

TEST(CLocaleText, FormatsFixedAndGeneralAsCPrintfDoes) {
    for (double value : kAwkwardValues) {
        // Precision 0 leaves out the decimal point in the fixed form and counts as one digit in
        // the general form; 17 and 30 ask for digits beyond those that a short rounding gets
        // right.
        for (int precision : {0, 1, 6, 17, 30}) {
            EXPECT_EQ(printfText("%.*f", precision, value), formatFixed(value, precision))
                << value << " with " << precision << " decimals";
            EXPECT_EQ(printfText("%.*g", precision, value), formatGeneral(value, precision))
                << value << " with " << precision << " digits";
        }
    }
}

TEST(CLocaleText, FormatsKnownTexts) {
    struct Case {
        std::string expected;
        std::string actual;
    };
    // These texts are written out, so they hold whatever the C library at hand prints. Among them,
    // -0.0000004 keeps its sign although it rounds to zero, and the general form changes to an
    // exponent between 1e-4 and 1e-5.
    const Case cases[] = {
        {"0", formatDecimal(0)},
        {"-15", formatDecimal(-15)},
        {"-9223372036854775808", formatDecimal(LLONG_MIN)},
        {"0.600000", formatFixed(static_cast<double>(0.6f), 6)},
        {"-0.830000", formatFixed(-0.83, 6)},
        {"150.000000", formatFixed(150.0, 6)},
        {"-0.000000", formatFixed(-0.0000004, 6)},
        {"2", formatFixed(2.5, 0)},
        {"nan", formatFixed(kNaN, 6)},
        {"-nan", formatFixed(-kNaN, 6)},
        {"-inf", formatFixed(-kInf, 6)},
        {"0.125000", formatFixed(0.125, -1)},  // a negative precision means six
        {"1e+300", formatGeneral(1e300, 6)},
        {"0.0001", formatGeneral(1e-4, 6)},
        {"1e-05", formatGeneral(1e-5, 6)},
        {"2", formatGeneral(2.5, 0)},  // ties go to even, as in glibc
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, c.actual);
}

TEST(CLocaleText, FormatsTheLongestFixedTextWhole) {
    const std::string text = formatFixed(-DBL_MAX, 6);
    // One character for the sign, 309 digits before the point, then the point with six decimals:
    // 317 in all.
    EXPECT_EQ(1u + 309u + 7u, text.size());
    EXPECT_EQ(printfText("%.*f", 6, -DBL_MAX), text);
}

TEST(CLocaleText, ScansDecimalIntsAsSscanfDoes) {
    struct Case {
        std::string_view text;
        std::optional<int> expected;
    };
    // Reading stops at the first character that cannot belong to a decimal int, so "0x1A" gives
    // the 0 before the x. Values out of range go to the nearer limit, as 2147483648 does to
    // INT_MAX. No digit after the optional sign means no value, which is kept apart from a real 0.
    // The literals with a NUL are split because "\02" would be read as a single octal escape, and
    // the sv suffix keeps the characters behind the NUL in the view.
    const Case cases[] = {
        {"15", 15},
        {"0.600000", 0},
        {"3.7", 3},
        {"-12abc", -12},
        {"+7", 7},
        {" \t\n\v\f\r42", 42},
        {"007", 7},
        {"0x1A", 0},
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
        {"4\0"
         "2"sv,
         4},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"abc", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"- 1", std::nullopt},
        {".5", std::nullopt},
        {"\0"
         "5"sv,
         std::nullopt},
        {"1234"sv.substr(0, 2), 12},  // the view ends before the string does
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, scanDecimalInt(c.text)) << "input \"" << c.text << "\"";
}

TEST(CLocaleText, ParsesLeadingDoublesAsAtofDoes) {
    struct Case {
        std::string_view text;
        double expected;
    };
    // Text without a leading number gives 0.0, not an error. An exponent without digits is left
    // unread, so "1e" is 1.0; too large a value becomes an infinity with its sign, and too small a
    // one becomes zero. The comma in "1,5" ends the number.
    const Case cases[] = {
        {"1e3", 1000.0},
        {"  2.5", 2.5},
        {"-0.830000", -0.83},
        {"0.600000", 0.6},
        {"3.7xyz", 3.7},
        {"1,5", 1.0},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"1e", 1.0},
        {"0x1p4", 16.0},
        {"1e400", kInf},
        {"-1e400", -kInf},
        {"1e-400", 0.0},
        {"INF", kInf},
        {"-infinity", -kInf},
        {"nan", kNaN},
        {"-nan", -kNaN},
        {"-0", -0.0},
        {"1e+300", 1e300},
        {"2.2250738585072014e-308", DBL_MIN},
        {"1\0"
         "5"sv,
         1.0},
        {"2.5"sv.substr(0, 2), 2.0},  // the view ends before the string does
        {"", 0.0},
        {"abc", 0.0},
        {"-", 0.0},
        {".", 0.0},
    };
    // The bitwise comparison is needed here for the rows with "nan", "-nan" and "-0".
    for (const Case& c : cases) expectSameBits(c.expected, parseLeadingDouble(c.text), c.text);
}

TEST(CLocaleText, KeepsThePointUnderAGermanLocale) {
    test::GermanLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale installed";
    // Shows that printf really uses the comma now; without this the checks below could pass under
    // a locale that changes nothing.
    ASSERT_EQ("2,5", printfText("%.*f", 1, 2.5)) << "the German locale is not in effect";

    EXPECT_EQ("2.500000", formatFixed(2.5, 6));
    EXPECT_EQ("0.125", formatGeneral(0.125, 6));
    EXPECT_EQ("-1234567", formatDecimal(-1234567));
    EXPECT_EQ(2.5, parseLeadingDouble("2.5"));
    // The comma that this locale uses for decimals still ends the number, so only the 2 is read.
    EXPECT_EQ(2.0, parseLeadingDouble("2,5"));
    // German groups thousands with a point, yet the scan stops there and gives 1, not 1234.
    EXPECT_EQ(std::optional<int>(1), scanDecimalInt("1.234"));
}

}  // namespace
}  // namespace velmora
