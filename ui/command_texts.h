// The commands of the user interface as data: one row per command with its
// menu text, keys, status-bar prompt, tool tip and tool-bar picture; the two
// menus and the tool bar as lists of command numbers.
#pragma once

#include <span>

#include "framework/frame_resources.h"

namespace velmora {

// Every command of the program and the framework commands it shows or binds
// to keys.
std::span<const fw::CommandRow> commandRows();

// The row of id, or null.
const fw::CommandRow* findCommandRow(int id);

// Menu 128, shown while no window is open.
std::span<const fw::MenuPopup> menuWithoutDocument();

// Menu 129, shown while a window is active: every command.
std::span<const fw::MenuPopup> menuWithDocument();

// Tool bar 128 from left to right; 0 is a separator gap.
std::span<const int> toolBarButtons();

}  // namespace velmora
