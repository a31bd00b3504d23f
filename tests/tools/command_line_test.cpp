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
    ASSERT_FALSE(parsed.usageError);
    EXPECT_EQ(parsed.options.meshSize, 80);
    EXPECT_EQ(parsed.options.imageWidth, 320);
    EXPECT_EQ(parsed.options.imageHeight, 240);
    EXPECT_EQ(parsed.options.mode, PictureMode::asLoaded);
    EXPECT_FALSE(parsed.options.parameterFile || parsed.options.cloudFile ||
                 parsed.options.surfaceFile || parsed.options.writeParamsFile);
    EXPECT_FALSE(parsed.options.quiet || parsed.options.showHelp || parsed.options.showVersion);
}

TEST(CommandLine, ValuesFollowTheOptionOrAnEqualsSign) {
    const ParsedCommandLine parsed =
        parse({"--mesh=12", "--size", "64x48", "--mode=surface", "-q", "--cloud", "-c.ply",
               "in.vlm", "--surface=s.ply", "--write-params", "p.vlm"});
    ASSERT_FALSE(parsed.usageError) << *parsed.usageError;
    EXPECT_EQ(parsed.options.meshSize, 12);
    EXPECT_EQ(parsed.options.imageWidth, 64);
    EXPECT_EQ(parsed.options.imageHeight, 48);
    EXPECT_EQ(parsed.options.mode, PictureMode::surface);
    EXPECT_TRUE(parsed.options.quiet);
    EXPECT_EQ(parsed.options.cloudFile, "-c.ply");
    EXPECT_EQ(parsed.options.parameterFile, "in.vlm");
    EXPECT_EQ(parsed.options.surfaceFile, "s.ply");
    EXPECT_EQ(parsed.options.writeParamsFile, "p.vlm");
}

TEST(CommandLine, DoubleDashEndsTheOptions) {
    const ParsedCommandLine parsed = parse({"--", "--odd-name.vlm"});
    ASSERT_FALSE(parsed.usageError);
    EXPECT_EQ(parsed.options.parameterFile, "--odd-name.vlm");
}

TEST(CommandLine, TheFirstErrorIsReported) {
    const ParsedCommandLine parsed = parse({"--mesh", "x", "--bogus"});
    ASSERT_TRUE(parsed.usageError);
    EXPECT_EQ(*parsed.usageError, "mesh size 'x' is not a whole number");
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
