// The texts of the user interface as data: the two menus, the tool bar, the
// accelerators and the status-bar prompts, in the main frame's table forms.
#pragma once

#include <span>

#include "framework/frame_resources.h"

namespace velmora {

// Menu 128, shown while no window is open.
std::span<const fw::MenuPopup> menuWithoutDocument();

// Menu 129, shown while a window is active: every command.
std::span<const fw::MenuPopup> menuWithDocument();

// Tool bar 128 from left to right; 0 is a separator gap.
std::span<const fw::ToolBarButton> toolBarButtons();

std::span<const fw::Accelerator> accelerators();

// The string table: "status-bar prompt\ntool tip" of every command that has
// one.
std::span<const fw::CommandPrompt> commandPrompts();

}  // namespace velmora
