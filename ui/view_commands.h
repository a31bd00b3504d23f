// The commands that change a view's fields directly, as one table: what each
// does to the view, what follows (a repaint, a restart, a frame fit), and
// how its menu item and tool-bar button show its state. The commands that
// open a dialog or act on the window are handled by the view itself.
#pragma once

#include <span>

#include "fractal/view_state.h"

namespace velmora {

enum class FollowUp {
    none,             // the change shows at the next calculation step
    repaint,          // the picture is drawn again, nothing recomputed
    restart,          // restartPicture: a new calculation or a new mesh
    frameFitRestart,  // the window takes the new picture size, then restart
};

enum class UpdateKind {
    none,    // always enabled, never checked
    check,   // a check mark or pressed button while state() holds
    enable,  // enabled only while state() holds
};

struct ViewCommand {
    int id;
    void (*apply)(ViewState& view);
    FollowUp followUp;
    UpdateKind update;
    bool (*state)(const ViewState& view);
};

// Every field command, in menu order.
std::span<const ViewCommand> viewCommands();

// The entry of a command number, or null.
const ViewCommand* findViewCommand(int id);

}  // namespace velmora
