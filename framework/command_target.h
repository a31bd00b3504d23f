// Something commands are routed to: a view, a document, the application or
// the main frame. Each class lists its handlers in tables of command number
// and member function and registers them in its constructor; a derived class
// registers after its base, so its entry for a number replaces the base's.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <vector>

#include "framework/command_state.h"

namespace velmora::fw {

template <class T>
struct CommandEntry {
    int id;
    void (T::*handler)();
};

// One handler for the numbers first..last; it receives the number chosen.
template <class T>
struct CommandRangeEntry {
    int first;
    int last;
    void (T::*handler)(int id);
};

template <class T>
struct UpdateEntry {
    int id;
    void (T::*handler)(CommandState& state);
};

class CommandTarget {
public:
    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;
    virtual ~CommandTarget() = default;

    // Runs this target's handler of id; false when it has none.
    virtual bool handleCommand(int id);
    // Runs this target's update handler of id; false when it has none.
    virtual bool handleUpdate(int id, CommandState& state);
    // Whether this target has a handler (not an update handler) for id.
    virtual bool hasCommand(int id) const;

protected:
    template <class T, std::size_t N>
    void addCommands(T* self, const CommandEntry<T> (&table)[N]) {
        for (const auto& e : table) addCommand(e.id, [self, h = e.handler] { (self->*h)(); });
    }
    template <class T, std::size_t N>
    void addCommandRanges(T* self, const CommandRangeEntry<T> (&table)[N]) {
        for (const auto& e : table)
            addCommandRange(e.first, e.last, [self, h = e.handler](int id) { (self->*h)(id); });
    }
    template <class T, std::size_t N>
    void addUpdateHandlers(T* self, const UpdateEntry<T> (&table)[N]) {
        for (const auto& e : table)
            addUpdateHandler(e.id, [self, h = e.handler](CommandState& s) { (self->*h)(s); });
    }

    void addCommand(int id, std::function<void()> handler);
    void addCommandRange(int first, int last, std::function<void(int)> handler);
    void addUpdateHandler(int id, std::function<void(CommandState&)> handler);

private:
    struct Range {
        int first;
        int last;
        std::function<void(int)> handler;
    };

    const Range* findRange(int id) const;

    std::map<int, std::function<void()>> commands_;
    std::vector<Range> ranges_;  // the latest registration first
    std::map<int, std::function<void(CommandState&)>> updates_;
};

}  // namespace velmora::fw
