/*
 * Fills the bar once, in the constructor, with the registry's own actions; commandAction later
 * searches those actions instead of keeping a table of its own.
 */
#include "framework/frame_tool_bar.h"

#include <QAction>

#include "framework/command_registry.h"
#include "framework/tool_button_accessibility.h"

namespace velmora::fw {

FrameToolBar::FrameToolBar(std::span<const int> buttons, const CommandRegistry& commands,
                           QWidget* parent)
    : QToolBar(parent) {
    installToolButtonAccessibility();
    // QMainWindow::saveState and restoreState recognize a tool bar by this name.
    setObjectName(QStringLiteral("toolBar"));
    setIconSize(commands.pictureSize());
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::AllToolBarAreas);
    for (const int id : buttons) {
        // A number for which the registry has no action is passed over and leaves no gap.
        if (id == 0)
            addSeparator();
        else if (QAction* action = commands.action(id))
            addAction(action);
    }
}

QAction* FrameToolBar::commandAction(int id) const {
    for (QAction* action : actions())
        if (actionCommand(action) == id) return action;
    return nullptr;
}

}  // namespace velmora::fw
