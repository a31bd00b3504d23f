#include "framework/frame_tool_bar.h"

#include <QAction>
#include <QPixmap>

#include "framework/prompt_table.h"

namespace velmora::fw {

namespace {

// Picture index of the strip; a missing picture leaves the button blank.
QIcon buttonIcon(const QImage& strip, QSize size, int index) {
    const QRect rect(QPoint(index * size.width(), 0), size);
    if (strip.isNull() || !strip.rect().contains(rect)) {
        QPixmap blank(size);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }
    return QIcon(QPixmap::fromImage(strip.copy(rect)));
}

}  // namespace

FrameToolBar::FrameToolBar(std::span<const ToolBarButton> buttons, const QImage& strip,
                           QSize buttonSize, const PromptTable& prompts,
                           const MenuSet::Trigger& trigger, QWidget* parent)
    : QToolBar(parent) {
    setObjectName(QStringLiteral("toolBar"));
    setIconSize(buttonSize);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setMovable(true);
    setFloatable(true);
    setAllowedAreas(Qt::AllToolBarAreas);
    int picture = 0;
    for (const ToolBarButton& button : buttons) {
        if (button.id == 0) {
            addSeparator();
            continue;
        }
        QAction* action =
            makeCommandAction(button.id, prompts.toolTip(button.id), prompts, this, trigger);
        action->setToolTip(prompts.toolTip(button.id));
        action->setIcon(buttonIcon(strip, buttonSize, picture++));
        // Checkable, so that the button can show pressed; the state itself
        // always comes from the update handler.
        action->setCheckable(true);
        addAction(action);
    }
}

QAction* FrameToolBar::commandAction(int id) const {
    for (QAction* action : actions())
        if (actionCommand(action) == id) return action;
    return nullptr;
}

void FrameToolBar::updateStates(const std::function<CommandState(int id)>& stateOf) {
    for (QAction* action : actions()) {
        const int id = actionCommand(action);
        if (id == 0) continue;
        const CommandState state = stateOf(id);
        action->setEnabled(state.enabled());
        action->setChecked(state.checked());
    }
}

}  // namespace velmora::fw
