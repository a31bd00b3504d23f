// Lines up the minimized child windows of an MDI area in rows along its
// bottom edge, left to right in the order the windows were made.
#pragma once

class QMdiArea;

namespace velmora::fw {

void arrangeMinimizedWindows(QMdiArea& area);

}  // namespace velmora::fw
