/*
 * Stacks minimized MDI child windows into rows, keeping the next free x and the current row's
 * bottom as it goes.
 */
#include "framework/arrange_icons.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmora::fw {

void arrangeMinimizedWindows(QMdiArea& area) {
    const QRect space = area.viewport()->rect();
    int x = 0;
    int bottom = space.bottom() + 1;
    for (QMdiSubWindow* window : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        // At width 500, windows of 200 wrap at the third; x > 0 keeps an overwide window from
        // leaving an empty row.
        if (x > 0 && x + size.width() > space.width()) {
            x = 0;
            bottom -= size.height();
        }
        window->move(x, bottom - size.height());
        x += size.width();
    }
}

}  // namespace velmora::fw
