/*
 * Turns template units into pixels with base units measured from a font. Measure the same font the
 * dialog will use, or the controls will not match their texts.
 */
#include "framework/dialog_units.h"

#include <QApplication>
#include <QFontMetrics>
#include <cmath>

namespace velmora::fw {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;
constexpr int kDialogFontPoints = 8;

// Adding half the divisor rounds to nearest for values from zero up: 7 units at base 13 give (91 +
// 4) / 8 = 11.
int scaled(int value, int base, int divisor) { return (value * base + divisor / 2) / divisor; }

int scaled(int value, double base, int divisor) {
    return static_cast<int>(std::lround(value * base / divisor));
}

}  // namespace

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    // QFontMetricsF keeps the fraction of the width, which QFontMetrics would round away.
    const double width = QFontMetricsF(font).horizontalAdvance(QString::fromLatin1(kAlphabet));
    return {width / kAlphabetLength, QFontMetrics(font).height()};
}

QRect dialogUnitsToPixels(const QRect& units, DialogBaseUnits base) {
    return {scaled(units.x(), base.x, 4), scaled(units.y(), base.y, 8),
            scaled(units.width(), base.x, 4), scaled(units.height(), base.y, 8)};
}

QSize dialogUnitsToPixels(const QSize& units, DialogBaseUnits base) {
    return {scaled(units.width(), base.x, 4), scaled(units.height(), base.y, 8)};
}

QFont dialogFont() {
    QFont font = QApplication::font();
    font.setPointSize(kDialogFontPoints);
    return font;
}

}  // namespace velmora::fw
