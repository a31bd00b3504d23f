// Every text of every dialog shows whole in the fonts of the common desktops
// at their default sizes: each label, button and group box title is as wide
// as its text needs, and each dialog as wide as its caption needs in the
// title bar.
#include <QApplication>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <climits>
#include <functional>
#include <memory>

#include "app/about_dialog.h"
#include "framework/dialog_text_fit.h"
#include "framework/dialog_units.h"
#include "tests/app/app_test_fixture.h"
#include "ui/command_ids.h"
#include "ui/coordinates_dialog.h"
#include "ui/light_color_dialog.h"
#include "ui/status_dialog.h"
#include "ui/surface_params_dialog.h"

namespace velmora::testing {
namespace {

struct DesktopFont {
    const char* family;
    int points;  // the desktop's default size
};

// GNOME's Cantarell at 11 points; the others at 10.
constexpr DesktopFont kDesktopFonts[] = {
    {"DejaVu Sans", 10},
    {"Noto Sans", 10},
    {"Liberation Sans", 10},
    {"Cantarell", 11},
};

// The application's font while it lives.
class ApplicationFont {
public:
    explicit ApplicationFont(const QFont& font) : kept_(QApplication::font()) {
        QApplication::setFont(font);
    }
    ~ApplicationFont() { QApplication::setFont(kept_); }
    ApplicationFont(const ApplicationFont&) = delete;
    ApplicationFont& operator=(const ApplicationFont&) = delete;

private:
    QFont kept_;
};

// The room a group box leaves its title: as far from its right edge as the
// title starts from its left.
int titleOverflow(const QGroupBox& box) {
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    return title.right() + 1 + title.left() - box.width();
}

void expectWholeTexts(QDialog& dialog) {
    SCOPED_TRACE(dialog.windowTitle().toStdString());
    EXPECT_GE(dialog.width(), fw::neededCaptionWidth(dialog.windowTitle()));
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text().isEmpty()) continue;
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width());
        EXPECT_LE(label->geometry().right(), dialog.width());
    }
    for (const QPushButton* button : dialog.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()), button->width() - 8);
    }
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
        SCOPED_TRACE(box->title().toStdString());
        EXPECT_LE(titleOverflow(*box), 0);
    }
}

using DialogFontTest = AppTest;

TEST_F(DialogFontTest, EveryTextShowsWholeInTheFontsOfTheDesktops) {
    const std::function<std::unique_ptr<QDialog>()> dialogs[] = {
        [] { return std::make_unique<CCoordinatesDlg>(); },
        [] { return std::make_unique<CLightColorDlg>(); },
        [] { return std::make_unique<CSurfaceParamsDlg>(); },
        [] { return std::make_unique<CAboutDlg>(); },
    };
    for (const DesktopFont& desktop : kDesktopFonts) {
        SCOPED_TRACE(desktop.family);
        const ApplicationFont font(QFont(QString::fromLatin1(desktop.family), desktop.points));
        // The font is there (scripts/install-deps.sh installs it).
        ASSERT_EQ(QString::fromLatin1(desktop.family), QFontInfo(QApplication::font()).family());
        for (const auto& make : dialogs) {
            const std::unique_ptr<QDialog> dialog = make();
            expectWholeTexts(*dialog);
        }
        // The Status dialog with the widest count it can show.
        whenModal<CStatusDlg>([](CStatusDlg& dialog) {
            EXPECT_EQ("-2147483648", dialog.label(1007)->text());
            expectWholeTexts(dialog);
            dialog.reject();
        });
        view()->totalVertices = INT_MIN;
        ASSERT_TRUE(command(cmd::kParameterStatus));
    }
}

TEST_F(DialogFontTest, ADialogWhoseTextsFitKeepsItsTemplateSize) {
    // The template's units scale with the font's average width; the
    // Coordinates dialog needs no more room in any of these fonts.
    for (const DesktopFont& desktop : kDesktopFonts) {
        SCOPED_TRACE(desktop.family);
        const ApplicationFont font(QFont(QString::fromLatin1(desktop.family), desktop.points));
        CCoordinatesDlg dialog;
        const fw::DialogBaseUnits base = fw::dialogBaseUnits(dialog.font());
        EXPECT_EQ(fw::dialogUnitsToPixels(QSize(222, 133), base), dialog.size());
    }
}

}  // namespace
}  // namespace velmora::testing
