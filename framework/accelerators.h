// The keys of the accelerator table: each one sends its command to the main
// frame whichever menu is shown, as long as a main-frame window is active.
#pragma once

#include <functional>
#include <span>

#include "framework/frame_resources.h"

class QWidget;

namespace velmora::fw {

void installAccelerators(QWidget& window, std::span<const Accelerator> table,
                         const std::function<void(int id)>& trigger);

}  // namespace velmora::fw
