// The main frame's tool bar, made from a table of command numbers and a strip
// of button pictures. Each button shows its command's state: pressed while
// checked, grayed while disabled; its tool tip and status-bar prompt come
// from the prompt table.
#pragma once

#include <QToolBar>
#include <functional>
#include <span>

#include "framework/command_state.h"
#include "framework/frame_resources.h"
#include "framework/menu_set.h"

namespace velmora::fw {

class PromptTable;

class FrameToolBar final : public QToolBar {
public:
    FrameToolBar(std::span<const ToolBarButton> buttons, const QImage& strip, QSize buttonSize,
                 const PromptTable& prompts, const MenuSet::Trigger& trigger, QWidget* parent);

    // The action of the button for id; null when there is none.
    QAction* commandAction(int id) const;
    void updateStates(const std::function<CommandState(int id)>& stateOf);
};

}  // namespace velmora::fw
