// SIGINT and SIGTERM end the program as usual, but not before the files
// being written are safe: a temporary file's name is removed first, and a
// target being rewritten in place is finished before the signal acts.
#pragma once

#include <string>

namespace velmora {

// The name of a temporary file to remove if SIGINT or SIGTERM ends the
// program before releasePendingName(). One name at a time.
void registerPendingName(const std::string& name);
void releasePendingName();

// While one lives, SIGINT and SIGTERM wait: the last one to end delivers
// a signal that arrived meanwhile (which then ends the program as usual).
class ExitSignalHold {
public:
    ExitSignalHold();
    ~ExitSignalHold();
    ExitSignalHold(const ExitSignalHold&) = delete;
    ExitSignalHold& operator=(const ExitSignalHold&) = delete;
};

}  // namespace velmora
