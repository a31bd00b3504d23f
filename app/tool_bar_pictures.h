// The pictures of the tool-bar buttons and the program's icons, drawn by the
// program itself: each button's picture says what its command does.
#pragma once

#include <QIcon>
#include <QImage>
#include <QSize>
#include <span>

#include "framework/frame_resources.h"

namespace velmora {

inline constexpr QSize kToolBarButtonSize{16, 15};

// The pictures of the buttons side by side, in tool-bar order, separators
// left out.
QImage toolBarStrip(std::span<const fw::ToolBarButton> buttons);

// Icon 128 (the main window) and 129 (the child windows).
QIcon applicationIcon();
QIcon documentIcon();

}  // namespace velmora
