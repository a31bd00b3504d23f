#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

ParsedCommandLine parse(std::vector<std::string_view> arguments) {
    return parseCommandLine(arguments);
}

TEST(CommandLine, NoArgumentsKeepsTheDefaults) {
    const ParsedCommandLine parsed = parse({});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->meshSize, 80);
    EXPECT_EQ(parsed->imageWidth, 320);
    EXPECT_EQ(parsed->imageHeight, 240);
    EXPECT_EQ(parsed->mode, PictureMode::asLoaded);
    EXPECT_FALSE(parsed->parameterFile || parsed->cloudFile || parsed->surfaceFile ||
                 parsed->writeParamsFile);
    EXPECT_FALSE(parsed->quiet || parsed->showHelp || parsed->showVersion);
}

TEST(CommandLine, ValuesFollowTheOptionOrAnEqualsSign) {
    const ParsedCommandLine parsed =
        parse({"--mesh=12", "--size", "64x48", "--mode=surface", "-q", "--cloud", "-c.ply",
               "in.vlm", "--surface=s.ply", "--write-params", "p.vlm"});
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    EXPECT_EQ(parsed->meshSize, 12);
    EXPECT_EQ(parsed->imageWidth, 64);
    EXPECT_EQ(parsed->imageHeight, 48);
    EXPECT_EQ(parsed->mode, PictureMode::surface);
    EXPECT_TRUE(parsed->quiet);
    EXPECT_EQ(parsed->cloudFile, "-c.ply");
    EXPECT_EQ(parsed->parameterFile, "in.vlm");
    EXPECT_EQ(parsed->surfaceFile, "s.ply");
    EXPECT_EQ(parsed->writeParamsFile, "p.vlm");
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    const ParsedCommandLine parsed = parse({"--", "--odd-name.vlm"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->parameterFile, "--odd-name.vlm");
}

TEST(CommandLine, TheFirstErrorIsReported) {
    const ParsedCommandLine parsed = parse({"--mesh", "x", "--bogus"});
    ASSERT_FALSE(parsed.ok());
    EXPECT_EQ(parsed.error(), "mesh size 'x' is not a whole number");
}

// "-" names the standard output for every output, once; "./-" is a file.
struct StandardOutputCase {
    std::vector<std::string_view> arguments;
    std::string error;  // empty: accepted
};

TEST(CommandLine, OneOutputMayGoToTheStandardOutput) {
    const StandardOutputCase cases[] = {
        {{"-o", "-"}, ""},
        {{"--cloud=-"}, ""},
        {{"--boundary", "-", "--surface", "./-"}, ""},
        {{"--write-params", "-", "--cloud", "-", "--cloud", "c.ply"}, ""},
        {{"--cloud", "-", "-o", "-"},
         "only one output can go to the standard output ('-'), not both '--output' and "
         "'--cloud'"},
        {{"--surface", "-", "--write-params=-"},
         "only one output can go to the standard output ('-'), not both '--surface' and "
         "'--write-params'"},
        {{"-o", "./-"}, "cannot write a picture to \"./-\": the name must end in .bmp or .png"},
    };
    for (const StandardOutputCase& c : cases) {
        const ParsedCommandLine parsed = parse(c.arguments);
        EXPECT_EQ(parsed.ok() ? "" : parsed.error(), c.error) << c.arguments.front();
    }
    const ParsedCommandLine parsed = parse({"--boundary", "-", "--surface", "./-"});
    ASSERT_TRUE(parsed.ok());
    EXPECT_EQ(parsed->boundaryFile, "-");
    EXPECT_EQ(parsed->surfaceFile, "./-");
}

TEST(CommandLine, OptionNamesAreUniqueAndAllInTheHelp) {
    std::set<std::string_view> longNames;
    std::set<char> shortNames;
    const std::string help = helpText();
    for (const OptionRow& row : optionTable()) {
        EXPECT_TRUE(longNames.insert(row.longName).second) << row.longName;
        if (row.shortName != '\0') {
            EXPECT_TRUE(shortNames.insert(row.shortName).second) << row.shortName;
        }
        EXPECT_NE(help.find("--" + std::string(row.longName)), std::string::npos) << row.longName;
        EXPECT_NE(help.find(std::string(row.help)), std::string::npos) << row.longName;
    }
}

}  // namespace
}  // namespace velmora
