/*
 * Supplies the expected texts and parameter sets that the parameter file tests compare against.
 * The line lists are spelled out here rather than taken from the writer, so a mistake in the
 * writer cannot hide in the expectation. distinctParameters() and distinctLines() describe the
 * same state and must change together; joinLines() turns a list into file text, and
 * expectSameParameters() compares what was loaded.
 */
#include "tests/params/parameter_fixtures.h"

#include <gtest/gtest.h>

namespace velmora::test {

std::vector<std::string> defaultLines() {
    return {"15",         "222",      "222",      "222",      "111",      "111",       "111",
            "0.600000",   "0.200000", "0.300000", "0.400000", "0.300000", "0.500000",  "0.600000",
            "0.800000",   "0.900000", "0.600000", "0.200000", "0.300000", "0.000000",  "150.000000",
            "150.000000", "1.000000", "1.000000", "1.000000", "0.000000", "0.000000",  "0.040000",
            "0.033000",   "4.000000", "0.010000", "1",        "1",        "4",         "1",
            "2.200000",   "1.200000", "4",        "0",        "0",        "-0.830000", "0.100000",
            "0.300000",   "0.000000", "1"};
}

// Each of the 45 lines this set writes differs from the same line of defaultLines(), so a field
// that a load into defaults skips also shows.
ViewParameters distinctParameters() {
    ViewParameters p;
    p.meshSize = 33;
    p.imageWidth = 640;
    p.imageHeight = 480;
    p.maxIterations = 23;
    p.colorOffset[0] = 201;
    p.colorOffset[1] = 202;
    p.colorOffset[2] = 203;
    p.colorScale[0] = 101;
    p.colorScale[1] = 102;
    p.colorScale[2] = -103;
    // As a double, 0.11f lies just below 0.11; it is written as 0.110000 and rounds to the same
    // float when read, so an exact comparison works.
    p.lightAmbient[0] = 0.11f;
    p.lightAmbient[1] = 0.12f;
    p.lightAmbient[2] = 0.13f;
    p.lightDiffuse[0] = 0.21f;
    p.lightDiffuse[1] = 0.22f;
    p.lightDiffuse[2] = 0.23f;
    p.lightSpecular[0] = 0.31f;
    p.lightSpecular[1] = 0.32f;
    p.lightSpecular[2] = 0.33f;
    p.lightPosition[0] = -1.5f;
    p.lightPosition[1] = 250.0f;
    p.lightPosition[2] = 350.25f;
    p.materialSpecular[0] = 0.5f;
    p.materialSpecular[1] = 0.75f;
    p.materialSpecular[2] = 0.875f;
    p.rotX = 45.0f;
    p.rotZ = -30.5f;
    p.sFactor01 = 0.05;
    p.sFactor02 = 0.044;
    p.sFactor03 = 3.5;
    p.sFactor04 = 0.02;
    p.formula = 3;
    p.surfacePlotMode = 0;
    p.surfaceType = 2;
    p.highlightsOnTop = 0;
    p.clipping = 3.3f;
    p.magnification = 2.4;
    p.pointSize = 7;
    p.quaternionMode = 1;
    p.juliaMode = 1;
    p.cr = -0.5;
    p.ci = 0.25;
    p.cj = -0.125;
    p.ck = 0.0625;
    p.surfaceWithQuaternion = 0;
    return p;
}

std::vector<std::string> distinctLines() {
    return {"23",        "201",       "202",        "203",        "101",       "102",
            "-103",      "0.110000",  "0.120000",   "0.130000",   "0.210000",  "0.220000",
            "0.230000",  "0.310000",  "0.320000",   "0.330000",   "0.110000",  "0.120000",
            "0.130000",  "-1.500000", "250.000000", "350.250000", "0.500000",  "0.750000",
            "0.875000",  "45.000000", "-30.500000", "0.050000",   "0.044000",  "3.500000",
            "0.020000",  "3",         "0",          "2",          "0",         "3.300000",
            "2.400000",  "7",         "1",          "1",          "-0.500000", "0.250000",
            "-0.125000", "0.062500",  "0"};
}

std::string joinLines(const std::vector<std::string>& lines, std::string_view lineEnd) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        // The last line gets its end too; an empty list gives an empty text.
        text += lineEnd;
    }
    return text;
}

// Each check is an EXPECT, so one run lists every field that differs. Values must match exactly:
// -0.0 equals 0.0, but NaN differs from itself, so a set holding NaN needs its own checks.
void expectSameParameters(const ViewParameters& expected, const ViewParameters& actual) {
    EXPECT_EQ(expected.meshSize, actual.meshSize);
    EXPECT_EQ(expected.maxIterations, actual.maxIterations);
    EXPECT_EQ(expected.cr, actual.cr);
    EXPECT_EQ(expected.ci, actual.ci);
    EXPECT_EQ(expected.cj, actual.cj);
    EXPECT_EQ(expected.ck, actual.ck);
    EXPECT_EQ(expected.juliaMode, actual.juliaMode);
    EXPECT_EQ(expected.formula, actual.formula);
    EXPECT_EQ(expected.magnification, actual.magnification);
    EXPECT_EQ(expected.imageWidth, actual.imageWidth);
    EXPECT_EQ(expected.imageHeight, actual.imageHeight);
    EXPECT_EQ(expected.clipping, actual.clipping);
    EXPECT_EQ(expected.quaternionMode, actual.quaternionMode);
    EXPECT_EQ(expected.surfacePlotMode, actual.surfacePlotMode);
    EXPECT_EQ(expected.surfaceType, actual.surfaceType);
    EXPECT_EQ(expected.sFactor01, actual.sFactor01);
    EXPECT_EQ(expected.sFactor02, actual.sFactor02);
    EXPECT_EQ(expected.sFactor03, actual.sFactor03);
    EXPECT_EQ(expected.sFactor04, actual.sFactor04);
    EXPECT_EQ(expected.surfaceWithQuaternion, actual.surfaceWithQuaternion);
    EXPECT_EQ(expected.highlightsOnTop, actual.highlightsOnTop);
    EXPECT_EQ(expected.pointSize, actual.pointSize);
    EXPECT_EQ(expected.rotX, actual.rotX);
    EXPECT_EQ(expected.rotZ, actual.rotZ);
    for (int c = 0; c < 3; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(expected.lightAmbient[c], actual.lightAmbient[c]);
        EXPECT_EQ(expected.lightDiffuse[c], actual.lightDiffuse[c]);
        EXPECT_EQ(expected.lightSpecular[c], actual.lightSpecular[c]);
        EXPECT_EQ(expected.lightPosition[c], actual.lightPosition[c]);
        EXPECT_EQ(expected.materialSpecular[c], actual.materialSpecular[c]);
        EXPECT_EQ(expected.colorOffset[c], actual.colorOffset[c]);
        EXPECT_EQ(expected.colorScale[c], actual.colorScale[c]);
    }
}

}  // namespace velmora::test
