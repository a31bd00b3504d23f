#include "framework/command_target.h"

#include <utility>

namespace velmora::fw {

bool CommandTarget::handleCommand(int id) {
    // The handler is copied first: it may close the window or document that
    // owns this table, and the copy keeps the callable alive until it returns.
    if (auto it = commands_.find(id); it != commands_.end()) {
        auto handler = it->second;
        handler();
        return true;
    }
    if (const Range* range = findRange(id)) {
        auto handler = range->handler;
        handler(id);
        return true;
    }
    return false;
}

bool CommandTarget::handleUpdate(int id, CommandState& state) {
    auto it = updates_.find(id);
    if (it == updates_.end()) return false;
    auto handler = it->second;
    handler(state);
    return true;
}

bool CommandTarget::hasCommand(int id) const {
    return commands_.count(id) != 0 || findRange(id) != nullptr;
}

void CommandTarget::addCommand(int id, std::function<void()> handler) {
    commands_.insert_or_assign(id, std::move(handler));
}

void CommandTarget::addCommandRange(int first, int last, std::function<void(int)> handler) {
    ranges_.insert(ranges_.begin(), Range{first, last, std::move(handler)});
}

void CommandTarget::addUpdateHandler(int id, std::function<void(CommandState&)> handler) {
    updates_.insert_or_assign(id, std::move(handler));
}

const CommandTarget::Range* CommandTarget::findRange(int id) const {
    for (const Range& r : ranges_)
        if (id >= r.first && id <= r.last) return &r;
    return nullptr;
}

}  // namespace velmora::fw
