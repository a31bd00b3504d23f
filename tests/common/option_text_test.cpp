// An option's words as --help, the manual page and README show them.
#include "common/option_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/manual_page.h"

namespace velmora {
namespace {

struct TextCase {
    OptionText option;
    std::string helpLine;     // at column 32
    std::string manualEntry;  // roff
    std::string markdownRow;
};

TEST(OptionText, ShownAsHelpManualAndReadme) {
    const TextCase cases[] = {
        // A short form and a value: bold names, an italic value, a capital
        // and a full stop in the manual.
        {{'o', "output", "FILE", "write the picture", "the picture"},
         "  -o, --output FILE             write the picture\n",
         ".TP\n\\fB\\-o\\fR, \\fB\\-\\-output\\fR \\fIFILE\\fR\nThe picture.\n",
         "| `-o, --output FILE` | the picture |\n"},
        // A flag without a short form, a text that ends a sentence itself.
        {{'\0', "version", "", "show the version", "`tool (Velmora) 1.0`."},
         "      --version                 show the version\n",
         ".TP\n\\fB\\-\\-version\\fR\n\\fBtool (Velmora) 1.0\\fR.\n",
         "| `--version` | `tool (Velmora) 1.0`. |\n"},
        // Words typed as they stand are bold, a pipe escaped in README's cells,
        // a dash in code is a minus, outside code a hyphen; menu commands bold;
        // characters outside ASCII by their groff names.
        {{'\0', "mode", "cloud|surface", "the picture to compute",
          "as `--mode=x` or **File → Open...**, a 24-bit N×N | y"},
         "      --mode cloud|surface      the picture to compute\n",
         ".TP\n\\fB\\-\\-mode\\fR \\fBcloud\\fR|\\fBsurface\\fR\n"
         "As \\fB\\-\\-mode=x\\fR or \\fBFile \\[u2192] Open...\\fR, a 24-bit N\\[u00D7]N | y.\n",
         "| `--mode cloud\\|surface` | as `--mode=x` or **File → Open...**, a 24-bit N×N \\| y "
         "|\n"},
        // A usage past the column gets two spaces; names of files in italics;
        // a backslash escaped; a text that would start a roff request guarded.
        {{'\0', "boundary", "FILE.stl|FILE.ply", "write the mesh", ".stl or .ply \\ by ending"},
         "      --boundary FILE.stl|FILE.ply  write the mesh\n",
         ".TP\n\\fB\\-\\-boundary\\fR \\fIFILE.stl\\fR|\\fIFILE.ply\\fR\n"
         "\\&.stl or .ply \\e by ending.\n",
         "| `--boundary FILE.stl\\|FILE.ply` | .stl or .ply \\ by ending |\n"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.option.longName);
        EXPECT_EQ(optionHelpLine(c.option, 32), c.helpLine);
        EXPECT_EQ(optionManualEntry(c.option), c.manualEntry);
        EXPECT_EQ(optionMarkdownRow(c.option), c.markdownRow);
    }
}

TEST(ManualPage, TheOptionsTakeThePlaceholdersLine) {
    struct Case {
        std::string source;
        std::string page;  // empty: refused with error
        std::string error;
    };
    const Case cases[] = {
        {".SH OPTIONS\n@OPTIONS@\n.PP\nMore.\n", ".SH OPTIONS\n.TP\nx\n.PP\nMore.\n", ""},
        {"@OPTIONS@\n", ".TP\nx\n", ""},
        {".SH OPTIONS\n.PP\n", "", "the page has no line \"@OPTIONS@\""},
        {"text @OPTIONS@\n@OPTIONS@ text\n@OPTIONS@", "", "the page has no line \"@OPTIONS@\""},
        {"@OPTIONS@\n.PP\n@OPTIONS@\n", "", "the page has more than one line \"@OPTIONS@\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        const Expected<std::string> page = fillManualPage(c.source, ".TP\nx\n");
        EXPECT_EQ(page.ok() ? *page : "", c.page);
        EXPECT_EQ(page.error(), c.error);
    }
}

}  // namespace
}  // namespace velmora
