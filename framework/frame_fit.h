// Sizes a window so that one widget inside it gets an exact size. The
// allowance for borders, title bar and margins is measured from the window's
// present geometry, not assumed.
#pragma once

#include <QSize>

class QWidget;

namespace velmora::fw {

// Resizes window (keeping its position) until client, a widget inside it, is
// clientSize. Gives up after a few rounds when the window cannot take the
// size (for instance below its minimum size). True when client has the size.
bool fitWindowToClient(QWidget& window, const QWidget& client, QSize clientSize);

}  // namespace velmora::fw
