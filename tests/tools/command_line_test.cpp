/*
 * Passes argument lists straight to parseCommandLine, with no process started, and compares the
 * options or the error text that come back. A result is dereferenced after ok() has held, and its
 * error() is read when ok() is false. Later tests walk optionTable() and outputTable() themselves,
 * so a new row is checked without a change here. The last test ties the same rows to the text of
 * README.md, which makes an edit on one side fail until the other follows.
 */
#include "tools/command_line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {
namespace {

// Taking a vector lets a test write its arguments as a braced list. The vector is gone after the
// call, but its views refer to string literals or table rows that outlive it.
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
    // The file options convert to false while no name has been given.
    EXPECT_FALSE(parsed->parameterFile || parsed->cloudFile || parsed->surfaceFile ||
                 parsed->writeParamsFile);
    EXPECT_FALSE(parsed->quiet || parsed->showHelp || parsed->showVersion);
}

TEST(CommandLine, ValuesFollowTheOptionOrAnEqualsSign) {
    // "-c.ply" begins with a dash and is still the value of "--cloud", since an option that needs
    // a value takes the next argument whatever it looks like. "in.vlm" stands between options and
    // becomes the parameter file.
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
    // Both "x" and "--bogus" are wrong; the message expected is that of the earlier one.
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
    // In the fourth case the second "--cloud" replaces the first, so "-" is left to
    // "--write-params" alone and the line is accepted. In the fifth, the message names '--output'
    // before '--cloud' although the command line has them the other way round. The last fails for
    // its ending, not for the standard output.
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
    // The loop compares errors alone; this repeats one accepted line to see which names were
    // stored.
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
        // insert() gives false in second when the name is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(longNames.insert(row.longName).second) << row.longName;
        // '\0' marks a row without a short name, and several rows may have it.
        if (row.shortName != '\0') {
            EXPECT_TRUE(shortNames.insert(row.shortName).second) << row.shortName;
        }
        EXPECT_NE(help.find("--" + std::string(row.longName)), std::string::npos) << row.longName;
        EXPECT_NE(help.find(std::string(row.help)), std::string::npos) << row.longName;
    }
}

// Every option has its line of --help and its text in the manual page and
// README; marks left open would run on into the next option.
TEST(CommandLine, EveryOptionIsDocumented) {
    for (const OptionRow& row : optionTable()) {
        SCOPED_TRACE(row.longName);
        EXPECT_FALSE(row.help.empty());
        EXPECT_FALSE(row.manual.empty());
        const std::string manual(row.manual);
        // Bold text opens and closes with the same mark, so an odd count means one was left open:
        // "**-q** or **--quiet" has three. The search resumes two characters on, so that no
        // asterisk is counted twice.
        std::size_t bold = 0;
        for (std::size_t at = manual.find("**"); at != std::string::npos;
             at = manual.find("**", at + 2))
            ++bold;
        EXPECT_EQ(bold % 2, 0u) << manual;
        EXPECT_EQ(std::count(manual.begin(), manual.end(), '`') % 2, 0) << manual;
    }
}

// Each output's option stores the name where the output's row looks for it,
// so that "-" is counted by the check for one standard output.
TEST(CommandLine, EveryOutputIsAnOptionThatKeepsItsName) {
    for (const OutputRow& output : outputTable()) {
        SCOPED_TRACE(output.option);
        const ParsedCommandLine parsed = parse({output.option, "-"});
        ASSERT_TRUE(parsed.ok()) << parsed.error();
        // The row's name is a pointer to member, which picks the field of the parsed options that
        // belongs to this output.
        EXPECT_EQ((*parsed).*output.name, "-");
    }
}

// The rows of README's option table, the one after "| Option | Meaning |".
std::string readmeOptionTable() {
    std::ifstream file(VELMORA_SOURCE_DIR "/README.md");
    std::stringstream text;
    text << file.rdbuf();
    const std::string readme = text.str();
    const std::string header = "| Option | Meaning |\n|---|---|\n";
    const std::size_t start = readme.find(header);
    // An unreadable README.md gives an empty text and ends here too. The returned sentence can't
    // equal the rows, so the comparison fails and shows the cause.
    if (start == std::string::npos) return "(README.md has no \"| Option | Meaning |\" table)";
    const std::size_t rows = start + header.size();
    const std::size_t end = readme.find("\n\n", rows);
    // The table ends at the first blank line, and the + 1 keeps the line break of its last row:
    // with rows at 100 and end at 180 the length is 81. Without a blank line the rest of the file
    // is taken.
    return readme.substr(rows, end == std::string::npos ? end : end + 1 - rows);
}

TEST(CommandLine, TheReadmeListsTheOptionsAsTheTableSaysThem) {
    // The comparison is of the whole text, so order, wording and spacing count. The failure
    // message prints the rows wanted, ready to be copied into README.md.
    EXPECT_EQ(readmeOptionTable(), readmeOptionRows())
        << "README.md's option table must read as the option table in tools/command_line.cpp "
           "says; its rows are:\n"
        << readmeOptionRows();
}

}  // namespace
}  // namespace velmora
