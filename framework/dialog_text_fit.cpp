/*
 * Measures how wide the texts of a dialog are drawn and stretches the dialog sideways until the
 * tightest one fits. neededTextWidth picks the measure by the control's class, and
 * neededCaptionWidth does the same for the title bar. widenToFitTexts takes the largest ratio of
 * needed to present width as one factor for all, so controls must have their texts and geometry
 * before it runs.
 */
#include "framework/dialog_text_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <algorithm>
#include <cmath>

namespace velmora::fw {

namespace {

// Title bar squares beside the caption: the window's icon and three buttons.
constexpr int kTitleBarSquares = 4;

int labelWidth(const QLabel& label) {
    if (label.text().isEmpty() || !label.pixmap().isNull()) return 0;
    const int frame = label.frameWidth();
    // Margin and frame lie on both sides, the indent on one. QLabel's default indent is -1, which
    // must not shorten the sum.
    return label.fontMetrics().horizontalAdvance(label.text()) + 2 * (label.margin() + frame) +
           std::max(label.indent(), 0);
}

// The text and the margins the style draws around it; not its least width.
int pushButtonWidth(const QPushButton& button) {
    if (button.text().isEmpty()) return 0;
    const QStyle& style = *button.style();
    QStyleOptionButton option;
    option.initFrom(&button);
    int width = button.fontMetrics().horizontalAdvance(button.text()) +
                style.pixelMetric(QStyle::PM_ButtonMargin, &option, &button) +
                2 * style.pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &button);
    // The metric is the room on one side of a button that is, or can become, the default.
    if (button.autoDefault() || button.isDefault())
        width += 2 * style.pixelMetric(QStyle::PM_ButtonDefaultIndicator, &option, &button);
    return width;
}

// The title as the style places it in the frame, with as much room after it
// as before it.
int groupBoxWidth(const QGroupBox& box) {
    if (box.title().isEmpty()) return 0;
    QStyleOptionGroupBox option;
    option.initFrom(&box);
    option.text = box.title();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    option.textAlignment = box.alignment();
    const QRect title =
        box.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &box);
    // right() is the last pixel inside the rectangle, hence the 1: a title at x 9, 60 wide, gives
    // 68 + 1 + 9 = 78.
    return title.right() + 1 + std::max(title.left(), 0);
}

int scaled(int value, double factor) { return static_cast<int>(std::ceil(value * factor)); }

}  // namespace

int neededTextWidth(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return labelWidth(*label);
    if (const auto* button = qobject_cast<const QPushButton*>(&control))
        return pushButtonWidth(*button);
    if (const auto* box = qobject_cast<const QGroupBox*>(&control)) return groupBoxWidth(*box);
    // The size hint also counts the indicator and its gap to the text.
    if (qobject_cast<const QRadioButton*>(&control) || qobject_cast<const QCheckBox*>(&control))
        return static_cast<const QAbstractButton&>(control).text().isEmpty()
                   ? 0
                   : control.sizeHint().width();
    return 0;
}

int neededCaptionWidth(const QString& caption) {
    QFont bold = QApplication::font();
    bold.setBold(true);
    const int square = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
    return QFontMetrics(bold).horizontalAdvance(caption) + kTitleBarSquares * square;
}

void widenToFitTexts(QDialog& dialog) {
    const QList<QWidget*> controls = dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    double factor = 1.0;
    const int width = dialog.width();
    if (width > 0)
        factor =
            std::max(factor, static_cast<double>(neededCaptionWidth(dialog.windowTitle())) / width);
    // A control of no width is skipped, as it would be divided by. A text needing 75 pixels in a
    // control 60 wide raises the factor to 1.25.
    for (const QWidget* control : controls)
        if (control->width() > 0)
            factor =
                std::max(factor, static_cast<double>(neededTextWidth(*control)) / control->width());
    if (factor <= 1.0) return;
    for (QWidget* control : controls) {
        const QRect place = control->geometry();
        control->setGeometry(scaled(place.x(), factor), place.y(), scaled(place.width(), factor),
                             place.height());
    }
    dialog.setFixedSize(scaled(width, factor), dialog.height());
}

}  // namespace velmora::fw
