/*
 * Checks the ASCII point cloud export, both as text built in memory and as a file. Most tests fill
 * a view's point list, turn it into text and split that at "end_header", so the header's count and
 * the body's lines can be compared separately. Two tests write files to see the count of points
 * left out and the error for a path that cannot be created. Another drives the text writer
 * directly, comparing its numbers with printf's over a wide spread of floats.
 */
#include "export/point_cloud_ply.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/export/ply_test_text.h"

namespace velmora {
namespace {

using testing::splitPly;

// The total is passed apart from the list because the export goes by it: a total below the list's
// size cuts the list short. The view takes ownership of the new list.
void setPoints(ViewState& view, std::vector<Point3f> points, int total) {
    view.vertices = std::make_unique<VertexList>(std::move(points));
    view.totalVertices = total;
}

TEST(PointCloudPly, HeaderDeclaresTheCountAndNineProperties) {
    ViewState view;
    setPoints(view, {{1, 2, 3}, {4, 5, 6}}, 2);
    const std::vector<std::string> expected = {
        "ply",
        "format ascii 1.0",
        "comment Velmora point cloud",
        "element vertex 2",
        "property float x",
        "property float y",
        "property float z",
        "property float nx",
        "property float ny",
        "property float nz",
        "property uchar red",
        "property uchar green",
        "property uchar blue",
        "end_header",
    };
    EXPECT_EQ(splitPly(pointCloudPly(view)).header, expected);
}

// The name also becomes the suffix of the generated test's name, so it must be unique and made of
// letters and digits.
struct PointCase {
    const char* name;
    Point3f point;
    const char* line;
};

// Names the case in test listings.
void PrintTo(const PointCase& c, std::ostream* os) { *os << c.name; }

class PointCloudLine : public ::testing::TestWithParam<PointCase> {};

// Each line holds the position, the position divided by its length, and the three colours. For (3,
// 0, 4) the length is 5, giving 0.6 and 0.8, printed with nine digits as the nearest floats. The
// origin has no direction and gets zeros.
TEST_P(PointCloudLine, HasPositionUnitDirectionAndColour) {
    ViewState view;
    setPoints(view, {GetParam().point}, 1);
    const std::vector<std::string> body = splitPly(pointCloudPly(view)).body;
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0], GetParam().line);
}

// Colours with the default offsets 222 and scales 111, from the squared
// coordinate: 0 gives 222, 0.01 gives 223, 1 gives 178, 4 gives 154
// (v = 666), 9 gives 197 (v = 1221), 16 gives 49 (v = 1998, falling band).
INSTANTIATE_TEST_SUITE_P(
    Points, PointCloudLine,
    ::testing::Values(
        PointCase{"Origin", {0, 0, 0}, "0 0 0 0 0 0 222 222 222"},
        PointCase{"UnitX", {1, 0, 0}, "1 0 0 1 0 0 178 222 222"},
        PointCase{"NegativeY", {0, -2, 0}, "0 -2 0 0 -1 0 222 154 222"},
        PointCase{"Diagonal", {3, 0, 4}, "3 0 4 0.600000024 0 0.800000012 197 222 49"},
        PointCase{"TenthKeepsItsFloatDigits", {0.1f, 0, 0}, "0.100000001 0 0 1 0 0 223 222 222"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PointCloudPly, KeepsListOrderAndDuplicatesUpToTotalVertices) {
    ViewState view;
    // The fourth point lies past the total of 3 and must not appear, while the repeated (1, 0, 0)
    // is kept.
    setPoints(view, {{1, 0, 0}, {0, 0, 0}, {1, 0, 0}, {5, 5, 5}}, 3);
    const testing::PlyText ply = splitPly(pointCloudPly(view));
    EXPECT_EQ(ply.header[3], "element vertex 3");
    const std::vector<std::string> expected = {"1 0 0 1 0 0 178 222 222", "0 0 0 0 0 0 222 222 222",
                                               "1 0 0 1 0 0 178 222 222"};
    EXPECT_EQ(ply.body, expected);
}

TEST(PointCloudPly, UsesTheViewsColourOffsetsAndScales) {
    ViewState view;
    view.colorOffset[0] = 0;
    view.colorScale[0] = 1;
    view.colorOffset[2] = 10;
    view.colorScale[2] = 0;
    setPoints(view, {{2, 0, 3}}, 1);
    // Red is 0 + 1 × 2² = 4. Blue has scale 0 and stays at its offset 10 whatever z is, and green
    // keeps the defaults, giving 222. The direction is (2, 0, 3) divided by √13.
    EXPECT_EQ(splitPly(pointCloudPly(view)).body.at(0), "2 0 3 0.554700196 0 0.832050323 4 222 10");
}

TEST(PointCloudPly, WithoutPointsHasAnEmptyBody) {
    ViewState view;
    // No list has been set at this point; below, a list exists but the total is 0. Both must give
    // a header that is still complete.
    const testing::PlyText noList = splitPly(pointCloudPly(view));
    EXPECT_EQ(noList.header[3], "element vertex 0");
    EXPECT_TRUE(noList.body.empty());
    setPoints(view, {{1, 1, 1}}, 0);
    EXPECT_TRUE(splitPly(pointCloudPly(view)).body.empty());
}

TEST(PointCloudPly, PrintedCoordinatesReadBackToTheSameFloats) {
    ViewState view;
    // The values include ones with no exact binary form, the largest float and the smallest normal
    // one. Nine significant digits are enough to bring any float back exactly.
    const std::vector<Point3f> points = {{0.1f, -1.0f / 3.0f, 1e-7f},
                                         {3.4028235e38f, -1.17549435e-38f, 123456.789f}};
    setPoints(view, points, 2);
    const std::vector<std::string> body = splitPly(pointCloudPly(view)).body;
    ASSERT_EQ(body.size(), points.size());
    for (std::size_t k = 0; k < points.size(); ++k) {
        std::istringstream line(body[k]);
        std::string x, y, z;
        // The fields are taken as text and converted by strtof straight to float, with no detour
        // through double that could round twice.
        line >> x >> y >> z;
        EXPECT_EQ(std::strtof(x.c_str(), nullptr), points[k].x) << body[k];
        EXPECT_EQ(std::strtof(y.c_str(), nullptr), points[k].y) << body[k];
        EXPECT_EQ(std::strtof(z.c_str(), nullptr), points[k].z) << body[k];
    }
}

TEST(PointCloudPly, PointsThatAreNotFiniteAreLeftOut) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    ViewState view;
    setPoints(view, {{kNaN, 0, 0}, {2, 0, 3}, {0, kInf, 0}, {0, 0, -kInf}}, 4);
    const testing::PlyText ply = splitPly(pointCloudPly(view));
    // The declared count must match the lines written, so it is 1 although the total is 4.
    EXPECT_EQ(ply.header.at(3), "element vertex 1");
    ASSERT_EQ(ply.body.size(), 1u);
    // The prefix ends after the direction, so the colours are left to other tests.
    EXPECT_TRUE(ply.body[0].starts_with("2 0 3 0.554700196 0 0.832050323 ")) << ply.body[0];
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / "nan-cloud.ply").string();
    const Expected<std::size_t, FileError> written = writePointCloudPly(path, view);
    ASSERT_TRUE(written) << written.error().message();
    // The result counts the points left out, not those written.
    EXPECT_EQ(3u, *written);
    std::filesystem::remove(path);
}

// The numbers are written with to_chars; they must be printf's "%.9g",
// digit for digit, for floats of every magnitude.
TEST(PointCloudPly, CoordinatesAreWrittenAsPrintfWritesThem) {
    std::string text;
    // The writer's output goes into the string, which is checked and emptied after each vertex.
    PlyText ply(appendTo(text));
    const ViewParameters parameters;
    const double color[3] = {0, 0, 0};
    std::size_t checked = 0;
    // The counter is 64 bits wide because a 32-bit one would wrap round and never pass the limit.
    // The odd stride varies the low bits too and visits about 1.05 million bit patterns.
    for (std::uint64_t bits = 0; bits <= 0xFFFFFFFFu; bits += 4093) {
        float value;
        const auto pattern = static_cast<std::uint32_t>(bits);
        std::memcpy(&value, &pattern, sizeof value);
        if (!std::isfinite(value)) continue;
        // The negated value tests both signs in one line. The position also serves as the
        // direction, which is not compared.
        const float position[3] = {value, -value, 0.0f};
        ply.vertex(position, position, color, parameters);
        // Finishing after each vertex brings its text into the string before the comparison.
        ply.finish();
        char expected[64];
        // The trailing space makes the prefix end at a field boundary, so extra digits cannot slip
        // through.
        std::snprintf(expected, sizeof expected, "%.9g %.9g 0 ", static_cast<double>(value),
                      static_cast<double>(-value));
        ASSERT_TRUE(text.starts_with(expected)) << expected << " | " << text;
        text.clear();
        ++checked;
    }
    // About 4,100 of the patterns are infinite or NaN and are skipped. The bound shows that the
    // loop did cover the rest.
    EXPECT_GT(checked, 1000000u);
}

TEST(PointCloudPly, WriteFailureNamesTheFile) {
    ViewState view;
    // The parent folder does not exist, so the file cannot be created.
    const std::string path =
        (std::filesystem::path(::testing::TempDir()) / "no-such-folder" / "cloud.ply").string();
    const Expected<std::size_t, FileError> written = writePointCloudPly(path, view);
    ASSERT_FALSE(written);
    const std::string message = written.error().message();
    EXPECT_NE(message.find(path), std::string::npos) << message;
}

}  // namespace
}  // namespace velmora
