// The main frame's tool bar, made from a list of command numbers. Each
// button is the registry's action of its command, so it shows the state its
// menu item shows: pressed while checked, grayed while disabled; its picture,
// tool tip and status-bar prompt come from the command's row.
#pragma once

#include <QToolBar>
#include <span>

namespace velmora::fw {

class CommandRegistry;

class FrameToolBar final : public QToolBar {
public:
    FrameToolBar(std::span<const int> buttons, const CommandRegistry& commands, QWidget* parent);

    // The action of the button for id; null when there is none.
    QAction* commandAction(int id) const;
};

}  // namespace velmora::fw
