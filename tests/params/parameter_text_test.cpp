/*
 * Checks the text form of the parameters in memory, without files: the exact bytes written, the
 * rules for odd or overlong lines, and the refusal of short texts. Expectations start from the
 * default or distinct sets of the fixtures; the tables of odd lines change the text and apply the
 * matching change to a default ViewParameters. Reads that must succeed go through readInto(),
 * while the refusals call readParameters() directly to see the error.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "params/parameter_file.h"
#include "tests/common/german_locale.h"
#include "tests/params/parameter_fixtures.h"

namespace velmora {
namespace {

using namespace std::string_view_literals;
using test::defaultLines;
using test::distinctLines;
using test::distinctParameters;
using test::expectSameParameters;
using test::joinLines;

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Reads text into a copy of start; the read must succeed.
ViewParameters readInto(const ViewParameters& start, std::string_view text) {
    ViewParameters parameters = start;
    // EXPECT rather than ASSERT, which works only in a function returning void; after a failure
    // the copy is still returned.
    EXPECT_EQ("", readParameters(text, parameters).error());
    return parameters;
}

// What the distinct lines load into defaults: the mesh and picture sizes are
// not in the file and stay as they were.
ViewParameters distinctWithDefaultSizes() {
    ViewParameters expected = distinctParameters();
    const ViewParameters defaults;
    expected.meshSize = defaults.meshSize;
    expected.imageWidth = defaults.imageWidth;
    expected.imageHeight = defaults.imageHeight;
    return expected;
}

// Cuts at CR LF only. Text after the last one is dropped, so the caller also compares the whole
// text.
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

TEST(ParameterText, WritesTheDefaultsAsTheKnown363Bytes) {
    const std::string text = writeParameters(ViewParameters{});
    EXPECT_EQ(joinLines(defaultLines()), text);
    // 45 line ends of two bytes are 90, and the texts themselves are 273.
    EXPECT_EQ(363u, text.size());
}

TEST(ParameterText, WritesAndReadsEveryFieldOnItsOwnLine) {
    EXPECT_EQ(joinLines(distinctLines()), writeParameters(distinctParameters()));
    expectSameParameters(distinctWithDefaultSizes(),
                         readInto(ViewParameters{}, joinLines(distinctLines())));
}

TEST(ParameterText, RoundTripKeepsIntsAndRoundsRealsToSixDecimals) {
    ViewParameters original = distinctWithDefaultSizes();
    // The smallest int, written as a difference because 2147483648 does not fit an int.
    original.maxIterations = -2147483647 - 1;
    original.colorScale[1] = 2147483647;
    original.cr = -0.8312346;
    original.ck = 0.0000004;
    original.lightPosition[2] = 12.3456789f;
    original.rotZ = -0.0000004f;

    // What six decimals leave: -0.8312346 becomes -0.831235, and 0.0000004, less than half of the
    // last decimal, becomes 0.
    ViewParameters expected = original;
    expected.cr = -0.831235;
    expected.ck = 0.0;
    // Rounded from a double to float, the way a float field is loaded.
    expected.lightPosition[2] = static_cast<float>(12.345679);
    expected.rotZ = -0.0f;
    expectSameParameters(expected, readInto(ViewParameters{}, writeParameters(original)));
}

TEST(ParameterText, ReadsOddLinesAsSscanfAndAtofDo) {
    struct Case {
        int line;
        std::string_view text;
        void (*expect)(ViewParameters&);
    };
    const Case cases[] = {
        // Int lines take sscanf "%d"; text without a digit leaves the field.
        {1, "0.600000", [](ViewParameters& p) { p.maxIterations = 0; }},
        {1, "3.7", [](ViewParameters& p) { p.maxIterations = 3; }},
        {1, "-12abc", [](ViewParameters& p) { p.maxIterations = -12; }},
        {1, "  +8", [](ViewParameters& p) { p.maxIterations = 8; }},
        {1, "", [](ViewParameters&) {}},
        {1, "abc", [](ViewParameters&) {}},
        {1,
         "4\0"
         "2"sv,
         [](ViewParameters& p) { p.maxIterations = 4; }},
        {38, "7", [](ViewParameters& p) { p.pointSize = 7; }},
        // Real lines take atof; text without a number gives 0.
        {41, "abc", [](ViewParameters& p) { p.cr = 0.0; }},
        {41, "", [](ViewParameters& p) { p.cr = 0.0; }},
        {41, "1e3", [](ViewParameters& p) { p.cr = 1000.0; }},
        {41, "  2.5", [](ViewParameters& p) { p.cr = 2.5; }},
        {41,
         "1\0"
         "5"sv,
         [](ViewParameters& p) { p.cr = 1.0; }},
        {41, "-1e400", [](ViewParameters& p) { p.cr = -kInf; }},
        // A float field takes the double rounded to float.
        {36, "0.1", [](ViewParameters& p) { p.clipping = 0.1f; }},
        {36, "3.4028235e38", [](ViewParameters& p) { p.clipping = FLT_MAX; }},
        {36, "1e300",
         [](ViewParameters& p) { p.clipping = std::numeric_limits<float>::infinity(); }},
        {36, "-1e300",
         [](ViewParameters& p) { p.clipping = -std::numeric_limits<float>::infinity(); }},
        // Lines 17 to 19 hold the ambient light and come after lines 8 to 10.
        {8, "0.9", [](ViewParameters&) {}},
        {17, "0.9", [](ViewParameters& p) { p.lightAmbient[0] = 0.9f; }},
        {19, "0.7", [](ViewParameters& p) { p.lightAmbient[2] = 0.7f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "line " << c.line << " \"" << c.text << "\"");
        std::vector<std::string> lines = defaultLines();
        lines[static_cast<std::size_t>(c.line - 1)] = std::string(c.text);
        ViewParameters expected;
        c.expect(expected);
        expectSameParameters(expected, readInto(ViewParameters{}, joinLines(lines)));
    }
}

TEST(ParameterText, LineEndsAndExtraLinesDoNotChangeWhatLoads) {
    const std::vector<std::string> lines = distinctLines();
    std::string lastWithoutEnd = joinLines(lines, "\n");
    lastWithoutEnd.pop_back();
    const std::string texts[] = {
        joinLines(lines, "\n"),
        lastWithoutEnd,
        joinLines(lines) + "garbage\r\n-1\r\n",
    };
    // The CR LF form is the reference here; that it loads the right values is checked by the test
    // that reads every field.
    const ViewParameters expected = readInto(ViewParameters{}, joinLines(lines));
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        expectSameParameters(expected, readInto(ViewParameters{}, text));
    }
}

TEST(ParameterText, ALineIsReadAtMost198CharactersAtATime) {
    struct Case {
        std::string firstLine;
        std::size_t firstDefaultLine;  // index of the default line that follows
        void (*expect)(ViewParameters&);
    };
    const Case cases[] = {
        // 250 characters: the first 198 are line 1, the rest is line 2.
        {std::string(197, ' ') + "1234" + std::string(49, ' '), 2,
         [](ViewParameters& p) {
             p.maxIterations = 1;
             p.colorOffset[0] = 234;
         }},
        // 197 characters and CR LF are 198 characters read: one line.
        {std::string(196, ' ') + "7", 1, [](ViewParameters& p) { p.maxIterations = 7; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine.size());
        const std::vector<std::string> defaults = defaultLines();
        const auto following = defaults.begin() + static_cast<std::ptrdiff_t>(c.firstDefaultLine);
        const std::vector<std::string> lines(following, defaults.end());
        ViewParameters expected;
        c.expect(expected);
        expectSameParameters(expected,
                             readInto(ViewParameters{}, c.firstLine + "\r\n" + joinLines(lines)));
    }
}

TEST(ParameterText, RefusesShortTextsAndChangesNothing) {
    const std::vector<std::string> lines = distinctLines();
    const std::vector<std::string> first44(lines.begin(), lines.end() - 1);
    struct Case {
        std::string text;
        std::string error;
    };
    // Text without a line end still counts as a line, so "15" is 1 line and the empty text is 0.
    // These messages name no file, unlike those of loadParameterFile().
    const Case cases[] = {
        {"", "The parameter file has only 0 of its 45 lines."},
        {"15", "The parameter file has only 1 of its 45 lines."},
        {"15\r\n222\r\n", "The parameter file has only 2 of its 45 lines."},
        {joinLines(first44), "The parameter file has only 44 of its 45 lines."},
        {"15\r222\r", "The parameter file has only 1 of its 45 lines."},  // a lone CR ends no line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The texts starting with 15 would reveal a store made before the line count is known,
        // since maxIterations is 23 here.
        ViewParameters parameters = distinctParameters();
        EXPECT_EQ(c.error, readParameters(c.text, parameters).error());
        expectSameParameters(distinctParameters(), parameters);
    }
}

// Reals whose fixed form has 198 characters or more are expected in exponent form, since one read
// takes 198 characters with the line end counted as one. 1e189 has 190 digits, a point and six
// decimals, 197 characters, and stays fixed; the minus sign brings -1e189 to 198.
TEST(ParameterText, WritesHugeAndSpecialRealsSoThatTheyReadBack) {
    ViewParameters original;
    original.cr = 1e300;
    original.ci = kNaN;
    original.cj = -kInf;
    original.ck = 1e190;              // "%f" gives 198 characters
    original.magnification = -1e189;  // "%f" gives 198 characters
    original.sFactor01 = 1e189;       // "%f" gives 197 characters
    original.sFactor02 = -kNaN;
    original.clipping = std::numeric_limits<float>::infinity();

    char fixed[256];
    std::snprintf(fixed, sizeof fixed, "%f", 1e189);
    // The case rests on this length, one below the switch to exponent form.
    ASSERT_EQ(197u, std::string(fixed).size());
    std::vector<std::string> expectedLines = defaultLines();
    expectedLines[27] = fixed;
    expectedLines[28] = "-nan";
    expectedLines[35] = "inf";
    expectedLines[36] = "-1e+189";
    expectedLines[40] = "1e+300";
    expectedLines[41] = "nan";
    expectedLines[42] = "-inf";
    expectedLines[43] = "1e+190";
    const std::string text = writeParameters(original);
    // Comparing the lists first shows which line differs; the next check covers line ends and
    // trailing text.
    EXPECT_EQ(expectedLines, splitLines(text));
    EXPECT_EQ(joinLines(expectedLines), text);

    // NaN is unequal to itself, so the fields are checked one by one and not with
    // expectSameParameters().
    const ViewParameters loaded = readInto(ViewParameters{}, text);
    EXPECT_EQ(1e300, loaded.cr);
    EXPECT_TRUE(std::isnan(loaded.ci));
    EXPECT_EQ(-kInf, loaded.cj);
    EXPECT_EQ(1e190, loaded.ck);
    EXPECT_EQ(-1e189, loaded.magnification);
    EXPECT_EQ(1e189, loaded.sFactor01);
    EXPECT_TRUE(std::isnan(loaded.sFactor02));
    EXPECT_EQ(std::numeric_limits<float>::infinity(), loaded.clipping);
    EXPECT_EQ(1, loaded.surfaceWithQuaternion);
}

TEST(ParameterText, KeepsThePointUnderAGermanLocale) {
    // With a comma as the decimal sign, printf would write 0,600000 and atof would stop at the
    // point, reading 0.050000 as 0.
    test::GermanLocale german;
    if (!german.active()) GTEST_SKIP() << "no German locale installed";

    EXPECT_EQ(joinLines(defaultLines()), writeParameters(ViewParameters{}));
    expectSameParameters(distinctWithDefaultSizes(),
                         readInto(ViewParameters{}, joinLines(distinctLines())));
}

}  // namespace
}  // namespace velmora
