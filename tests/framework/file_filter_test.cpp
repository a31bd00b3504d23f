/*
 * Checks the conversion of bar-separated filter strings into file dialog entries, the way back
 * from an entry to its display text, and the building of a pair from a document type's name and
 * extension.
 */
#include "framework/file_filter.h"

#include <gtest/gtest.h>

#include "qstring_printer.h"

namespace velmora::fw {
namespace {

TEST(FileFilterTest, PairsBecomeDialogEntries) {
    struct Case {
        QString pairs;
        QStringList entries;
    };
    // The patterns are added in brackets of their own, so a text that already ends in "(*.vlm)"
    // shows them twice. "*.*" turns into "*", which also matches names without a dot.
    const Case cases[] = {
        {"Fractal Parameters (*.vlm)|*.vlm|All Files (*.*)|*.*||",
         {"Fractal Parameters (*.vlm) (*.vlm)", "All Files (*.*) (*)"}},
        {"BMP Files (*.bmp)|*.bmp|", {"BMP Files (*.bmp) (*.bmp)"}},
        // Several patterns; blanks around them do not count.
        {"Pictures|*.bmp; *.png|", {"Pictures (*.bmp *.png)"}},
        // Text without pattern, empty text and a missing last part are dropped.
        {"Nothing||Named|*.txt|", {"Named (*.txt)"}},
        {"|*.txt|", {}},
        {"Dangling", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pairs.toStdString());
        EXPECT_EQ(c.entries, dialogFilters(c.pairs));
    }
}

TEST(FileFilterTest, DisplayTextIsTheTextOfThePair) {
    for (const QString& text : {QStringLiteral("BMP Files (*.bmp)"),
                                QStringLiteral("All Files (*.*)"), QStringLiteral("Plain")}) {
        // "BMP Files (*.bmp)" becomes "BMP Files (*.bmp) (*.x)", so just the last bracket may be
        // cut off to get the text back.
        const QStringList entries = dialogFilters(text + QStringLiteral("|*.x|"));
        ASSERT_EQ(1, entries.size());
        EXPECT_EQ(text, filterDisplayText(entries.front()));
    }
}

TEST(FileFilterTest, DocumentTypePairs) {
    EXPECT_EQ("BMP Files (*.bmp)|*.bmp|", documentFilterPair("BMP Files (*.bmp)", ".bmp"));
    // The extension may come with or without its dot.
    EXPECT_EQ("BMP Files (*.bmp)|*.bmp|", documentFilterPair("BMP Files (*.bmp)", "bmp"));
    EXPECT_EQ("Anything|*.*|", documentFilterPair("Anything", ""));
    // Without a name there is no pair at all, whatever the extension.
    EXPECT_EQ("", documentFilterPair("", ".bmp"));
    EXPECT_EQ((QStringList{"BMP Files (*.bmp) (*.bmp)", "All Files (*.*) (*)"}),
              dialogFilters(documentFilterPair("BMP Files (*.bmp)", ".bmp") + allFilesFilterPair() +
                            "|"));
}

}  // namespace
}  // namespace velmora::fw
