// Texts shown whole whatever the desktop's font. A dialog template sizes its
// controls in units of the font's average character width, but a font's
// capitals, digits or punctuation may run wider than its average: with some
// fonts a text would be cut at its control's edge, and a caption elided in
// the title bar. The dialog is then widened, with all its controls in
// proportion, as little as it takes; its layout stays the template's.
#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace velmora::fw {

// The width, in pixels, that control needs to show its whole text: a label,
// a push button, a radio button, a check box or a group box's title; 0 for
// a control without text.
int neededTextWidth(const QWidget& control);

// The width a window needs to show its caption whole in the title bar: the
// caption in the bold application font, and room for the title bar's icon
// and buttons.
int neededCaptionWidth(const QString& caption);

// Widens dialog (a fixed size) and every control in it in proportion, when
// a text or the caption needs more room; nothing otherwise.
void widenToFitTexts(QDialog& dialog);

}  // namespace velmora::fw
