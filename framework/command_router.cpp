#include "framework/command_router.h"

#include <algorithm>

namespace velmora::fw {

bool CommandRouter::execute(int id) const {
    const std::vector<CommandTarget*> route = route_();
    CommandState probe(id);
    runUpdate(route, probe);
    if (probe.enableSet() && !probe.enabled()) return false;
    // Nothing on the route is touched after the handler has run: it may have
    // closed the view or the document that it belongs to.
    for (CommandTarget* target : route)
        if (target && target->handleCommand(id)) return true;
    return false;
}

CommandState CommandRouter::query(int id) const {
    const std::vector<CommandTarget*> route = route_();
    CommandState state(id);
    runUpdate(route, state);
    if (!state.enableSet()) {
        const bool handled = std::any_of(route.begin(), route.end(),
                                         [id](CommandTarget* t) { return t && t->hasCommand(id); });
        state.Enable(handled);
    }
    return state;
}

bool CommandRouter::runUpdate(const std::vector<CommandTarget*>& route, CommandState& state) {
    for (CommandTarget* target : route)
        if (target && target->handleUpdate(state.id(), state)) return true;
    return false;
}

}  // namespace velmora::fw
