// Dialog templates give positions and sizes in dialog units: a quarter of
// the dialog font's average character width across, an eighth of its height
// down. An 8-point font at 96 dpi has base units of about 6 by 13 pixels, so
// a unit is about 1.5 pixels across and 1.625 down; other fonts scale the
// dialog with them. The average width is kept with its fraction: rounded to
// whole pixels it would make a dialog up to a twelfth narrower than its
// font, and cut its texts.
#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

namespace velmora::fw {

struct DialogBaseUnits {
    double x;  // average character width in pixels
    int y;     // character height in pixels
};

// The base units of a font.
DialogBaseUnits dialogBaseUnits(const QFont& font);

// A rectangle of the template (x, y, width, height in dialog units) in pixels.
QRect dialogUnitsToPixels(const QRect& units, DialogBaseUnits base);
QSize dialogUnitsToPixels(const QSize& units, DialogBaseUnits base);

// The dialogs' font: 8 points.
QFont dialogFont();

}  // namespace velmora::fw
