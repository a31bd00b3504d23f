#include "framework/dialog_units.h"

#include <QApplication>
#include <QFontMetrics>

namespace velmora::fw {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kAlphabetLength = 52;
constexpr int kDialogFontPoints = 8;

int scaled(int value, int base, int divisor) { return (value * base + divisor / 2) / divisor; }

}  // namespace

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(QString::fromLatin1(kAlphabet));
    return {(width / (kAlphabetLength / 2) + 1) / 2, metrics.height()};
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
