/*
 * Checks how two kinds of newline-separated text are taken apart: the description of a document
 * type and the prompt of a command. In both, a missing part must come out as an empty string.
 */
#include <gtest/gtest.h>

#include "framework/doc_template_strings.h"
#include "framework/prompt_table.h"
#include "framework/standard_commands.h"
#include "qstring_printer.h"

namespace velmora::fw {
namespace {

TEST(DocTemplateStringsTest, FieldsInOrder) {
    // The text starts with a newline, so the first field, windowTitle, is empty and "Velmor"
    // becomes the second.
    const auto s = DocTemplateStrings::parse(
        "\nVelmor\nVelmor Document\nBMP Files (*.bmp)\n.bmp\nBmpFileType\nVelmor File Type");
    EXPECT_EQ("", s.windowTitle);
    EXPECT_EQ("Velmor", s.docName);
    EXPECT_EQ("Velmor Document", s.fileNewName);
    EXPECT_EQ("BMP Files (*.bmp)", s.filterName);
    EXPECT_EQ(".bmp", s.filterExt);
    EXPECT_EQ("BmpFileType", s.fileTypeId);
    EXPECT_EQ("Velmor File Type", s.fileTypeName);

    // Only two fields are given here; those after them stay empty.
    const auto shortOne = DocTemplateStrings::parse("\nDoc");
    EXPECT_EQ("Doc", shortOne.docName);
    EXPECT_EQ("", shortOne.filterName);
}

TEST(PromptTableTest, StatusPartAndToolTipPart) {
    constexpr CommandPrompt kPrompts[] = {
        {1, "Draw Height Map\nDraw Height Map"},
        {2, "Only a status text"},
        {3, "\nOnly a tip"},
        {cmd::kRecentFileFirst, "Open this document"},
    };
    const PromptTable table(kPrompts);
    struct Case {
        int id;
        QString status;
        QString tip;
    };
    // Id 4 has no row and yields empty texts. kRecentFileFirst + 3 has no row either, but takes
    // the prompt of the first recent-file entry.
    const Case cases[] = {
        {1, "Draw Height Map", "Draw Height Map"},
        {2, "Only a status text", ""},
        {3, "", "Only a tip"},
        {4, "", ""},
        {cmd::kRecentFileFirst + 3, "Open this document", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.status, table.statusText(c.id));
        EXPECT_EQ(c.tip, table.toolTip(c.id));
    }
}

}  // namespace
}  // namespace velmora::fw
