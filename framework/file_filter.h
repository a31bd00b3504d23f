// File-type filters are written as one string of display text and pattern
// pairs, each part ended by "|" and the whole by "||":
//   "Fractal Parameters (*.vlm)|*.vlm|All Files (*.*)|*.*||"
// The file dialog wants one entry per pair, each of the form
// "text (patterns)". The functions here convert between the two.
#pragma once

#include <QString>
#include <QStringList>

namespace velmora::fw {

// One dialog entry per pair. The display text is kept unchanged and the
// patterns follow it in parentheses, separated by blanks; a dialog that hides
// the pattern part then shows exactly the display text. "*.*" means every
// file, also one without a dot, and becomes "*". Pairs without a pattern are
// left out.
QStringList dialogFilters(const QString& pairs);

// The display text the dialog shows for one entry of dialogFilters.
QString filterDisplayText(const QString& dialogFilter);

// The pair of a document type: "BMP Files (*.bmp)|*.bmp|" for the name
// "BMP Files (*.bmp)" and the extension ".bmp"; empty without a name.
QString documentFilterPair(const QString& filterName, const QString& extension);

// The pair every open dialog of documents ends with.
QString allFilesFilterPair();

}  // namespace velmora::fw
