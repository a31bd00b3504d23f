// What the user reads about the viewer: --help and velmora(1) come from the
// option table, and README and velmora(1) name every command that writes a
// file, so that a new option or command cannot be left out of them.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/viewer_command_line.h"
#include "app/viewer_options.h"
#include "ui/command_texts.h"

namespace velmora {
namespace {

// Reads a file of the source tree whole. VELMORA_SOURCE_DIR has to be a string literal, since it
// is joined to the "/" at compile time. A file that cannot be opened raises no error here: the
// result is an empty string, and the searches of the caller then fail.
std::string sourceFile(const std::string& path) {
    std::ifstream file(VELMORA_SOURCE_DIR "/" + path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(ViewerOptions, EveryOptionIsDocumentedAndAnswered) {
    // Collects the long names seen so far; a second row with the same name makes insert report
    // false and fails the test.
    std::set<std::string_view> names;
    for (const ViewerOptionRow& row : viewerOptionTable()) {
        SCOPED_TRACE(row.longName);
        EXPECT_TRUE(names.insert(row.longName).second);
        EXPECT_FALSE(row.help.empty());
        EXPECT_FALSE(row.manual.empty());
        QStringList spellings{QStringLiteral("--") + QString::fromUtf8(row.longName)};
        // A '\0' short name means that the option has only its long spelling. Otherwise both
        // spellings, such as --help and -h, are parsed on their own and must give the action of
        // the row.
        if (row.shortName != '\0') spellings << QStringLiteral("-") + QChar(row.shortName);
        for (const QString& spelling : spellings)
            EXPECT_EQ(parseViewerCommandLine({spelling}).action, row.action)
                << spelling.toStdString();
    }
}

// The whole text is compared, so a new row in the option table, a changed help string or a
// different column width needs the same change here.
TEST(ViewerOptions, HelpListsTheOptionsBetweenItsOwnLines) {
    EXPECT_EQ(
        viewerHelpText().toStdString(),
        "Usage: velmora [options] [FILE]\n"
        "A viewer for three-dimensional quaternion fractals.\n"
        "FILE, when given, is opened in the first window: a parameter file (.vlm) is loaded\n"
        "as Load Parameter File loads it; any other file is the bitmap the picture is saved to.\n"
        "\n"
        "  -h, --help     show this help and exit\n"
        "      --version  show the version and exit\n"
        "Qt's standard options (-style, -display, -platform, ...) are passed to Qt.\n"
        "\n"
        "Exit status: 0 on success, 1 when no window can be opened, 2 for a usage error.\n");
}

// The File menu's commands that write a file: "Save ..." and "Export ...",
// as the menu shows them (without the "&" of the mnemonic).
std::vector<std::string> commandsThatWriteFiles() {
    std::vector<std::string> commands;
    for (const fw::MenuPopup& popup : menuWithDocument()) {
        // Only the popup with exactly this title counts; a renamed File menu would leave the list
        // empty, which the minimum count in the test below catches.
        if (std::string_view(popup.title) != "&File") continue;
        for (const int id : popup.commands) {
            const fw::CommandRow* row = findCommandRow(id);
            if (!row || !row->text) continue;
            std::string text = row->text;
            // The "&" can stand anywhere in the text, even before its first letter, so it goes
            // before the prefixes are compared.
            std::erase(text, '&');
            // The space belongs to the prefix: an entry that is just "Save" is not collected.
            if (text.starts_with("Save ") || text.starts_with("Export ")) commands.push_back(text);
        }
    }
    return commands;
}

TEST(UserDocuments, ReadmeAndManualNameEveryCommandThatWritesAFile) {
    const std::string readme = sourceFile("README.md");
    const std::size_t start = readme.find("\n## Using the viewer\n");
    ASSERT_NE(start, std::string::npos);
    // The search for the next heading starts one character on, or it would find this section's own
    // heading again. When no heading follows, the count is larger than what is left and substr
    // stops at the end of the file.
    const std::string viewerSection = readme.substr(start, readme.find("\n## ", start + 1) - start);
    const std::string manual = sourceFile("resources/velmora.1.in");
    const std::vector<std::string> commands = commandsThatWriteFiles();
    // Without a minimum, an empty list would let the loop below pass with nothing compared.
    EXPECT_GE(commands.size(), 5u);
    for (const std::string& command : commands) {
        EXPECT_NE(viewerSection.find(command), std::string::npos)
            << "README.md's \"Using the viewer\" does not name \"" << command << "\"";
        EXPECT_NE(manual.find(command), std::string::npos)
            << "resources/velmora.1.in does not name \"" << command << "\"";
    }
}

}  // namespace
}  // namespace velmora
