// The view's commands as one table, from command number to the function
// that carries it out: the commands that change the view's fields, the
// dialog commands and Julia. Each function changes the view (or runs a
// dialog) and says what follows (a repaint, a restart, a frame fit); each row
// says how its menu item and tool-bar button show its state.
#pragma once

#include <span>

#include "fractal/view_state.h"

namespace velmora {

enum class FollowUp {
    none,             // nothing more; a change shows at the next calculation step
    repaint,          // the picture is drawn again, nothing recomputed
    restart,          // restartPicture: a new calculation or a new mesh
    frameFit,         // the window takes the picture size
    frameFitRestart,  // the window takes the new picture size, then restart
};

enum class UpdateKind {
    none,    // always enabled, never checked
    check,   // a check mark or pressed button while state() holds
    enable,  // enabled only while state() holds
};

// One row of a view's command table. View is the view type the function
// needs: the state record for the commands here, the whole view for those
// that need its window, context or document.
template <class View>
struct ViewCommandRow {
    int id;
    FollowUp (*run)(View& view);
    UpdateKind update = UpdateKind::none;
    bool (*state)(const View& view) = nullptr;
};

using ViewCommand = ViewCommandRow<ViewState>;

// Every command of the table, in menu order.
std::span<const ViewCommand> viewCommands();

// The entry of a command number, or null.
const ViewCommand* findViewCommand(int id);

}  // namespace velmora
