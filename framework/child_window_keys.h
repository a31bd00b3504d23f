// The keys of the main window that act on its child windows: Ctrl+F4 closes
// the active one; Ctrl+F6 and Ctrl+Tab activate the next one, Ctrl+Shift+F6
// the one before.
#pragma once

class QMdiArea;
class QWidget;

namespace velmora::fw {

// The keys work while window (the main window) is active.
void installChildWindowKeys(QWidget& window, QMdiArea& area);

}  // namespace velmora::fw
