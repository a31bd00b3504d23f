/*
 * Keeps a handler on the exit signals while a temporary name is pending or a hold lives, and puts
 * the previous actions back afterwards. The handler either notes the signal for the last hold to
 * deliver, or removes the pending file and raises the signal again. Ordinary callers share the
 * state under a mutex; the handler takes no lock and works from the flags and a fixed buffer.
 */
#include "common/exit_signals.h"

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <mutex>

namespace velmora {

namespace {

constexpr int kExitSignals[] = {SIGINT, SIGTERM};
constexpr int kExitSignalCount = 2;

std::mutex stateMutex;
char pendingName[4096];
volatile std::sig_atomic_t namePending = 0;
volatile std::sig_atomic_t holding = 0;
volatile std::sig_atomic_t heldSignal = 0;
int holds = 0;
bool installed = false;
struct sigaction previousActions[kExitSignalCount];

void restorePreviousActions() {
    for (int k = 0; k < kExitSignalCount; ++k)
        ::sigaction(kExitSignals[k], &previousActions[k], nullptr);
    installed = false;
}

// Removes the pending name and ends the program by the signal's previous
// action.
void endBy(int signal) {
    if (namePending) ::unlink(pendingName);
    namePending = 0;
    for (int k = 0; k < kExitSignalCount; ++k)
        if (kExitSignals[k] == signal) ::sigaction(signal, &previousActions[k], nullptr);
    ::raise(signal);  // delivered to the previous action once the handler returns
}

void onExitSignal(int signal) {
    if (holding) {
        heldSignal = signal;
        return;
    }
    endBy(signal);
}

// Called with stateMutex held.
void installWhileNeeded() {
    const bool needed = namePending || holds > 0;
    // Installing twice would save onExitSignal as its own previous action, and the signal could
    // then no longer end the program.
    if (needed == installed) return;
    if (!needed) return restorePreviousActions();
    struct sigaction action {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < kExitSignalCount; ++k)
        ::sigaction(kExitSignals[k], &action, &previousActions[k]);
    installed = true;
}

}  // namespace

void registerPendingName(const std::string& name) {
    // The terminator needs a byte too: 4095 characters fit, and a longer name is not registered.
    if (name.size() >= sizeof pendingName) return;
    const std::lock_guard lock(stateMutex);
    // The flag is down while the buffer changes, so that the handler does not unlink a half-copied
    // name.
    namePending = 0;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    namePending = 1;
    installWhileNeeded();
}

void releasePendingName() {
    const std::lock_guard lock(stateMutex);
    namePending = 0;
    installWhileNeeded();
}

ExitSignalHold::ExitSignalHold() {
    const std::lock_guard lock(stateMutex);
    ++holds;
    installWhileNeeded();
    holding = 1;
}

ExitSignalHold::~ExitSignalHold() {
    const std::lock_guard lock(stateMutex);
    if (--holds > 0) return;
    holding = 0;
    // One signal is kept, the latest: SIGINT followed by SIGTERM delivers SIGTERM.
    const int signal = heldSignal;
    heldSignal = 0;
    if (signal == 0) {
        installWhileNeeded();
        return;
    }
    if (namePending) ::unlink(pendingName);
    namePending = 0;
    // Without this the raise would land in onExitSignal again. If the signal was ignored before,
    // the program runs on, and the next registration or hold installs the handler afresh.
    restorePreviousActions();
    ::raise(signal);  // ends the program unless the signal was ignored before
}

}  // namespace velmora
