// Carries a command along its route of targets (the active view, its
// document, the application, the main frame) and decides a command's state
// from the update handlers found on that route.
#pragma once

#include <functional>
#include <vector>

#include "framework/command_state.h"
#include "framework/command_target.h"

namespace velmora::fw {

class CommandRouter {
public:
    // The targets in routing order, computed anew for every command; absent
    // targets are left out or given as null.
    using Route = std::function<std::vector<CommandTarget*>()>;

    explicit CommandRouter(Route route) : route_(std::move(route)) {}

    // Runs the first handler on the route, unless an update handler has
    // disabled the command. True when a handler ran.
    bool execute(int id) const;

    // The state a menu item or button of id shows: the first update handler
    // on the route decides; when none calls Enable, the command is enabled
    // exactly when some target on the route handles it. No check mark unless
    // a handler sets one.
    CommandState query(int id) const;

private:
    static bool runUpdate(const std::vector<CommandTarget*>& route, CommandState& state);

    Route route_;
};

}  // namespace velmora::fw
