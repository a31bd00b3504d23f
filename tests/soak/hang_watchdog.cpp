/*
 * One mutex guards the last beat, the report and the stop flag, which the driver writes while the
 * watching thread sleeps towards a deadline.
 */
#include "hang_watchdog.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace velmora::soak {

HangWatchdog::HangWatchdog(std::chrono::seconds patience)
    : patience_(patience),
      lastBeat_(std::chrono::steady_clock::now()),
      thread_([this] { watch(); }) {}

HangWatchdog::~HangWatchdog() {
    {
        // Set under the mutex, so the change cannot fall between the watcher's test and its wait.
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void HangWatchdog::beat(std::string report) {
    const std::lock_guard lock(mutex_);
    lastBeat_ = std::chrono::steady_clock::now();
    report_ = std::move(report);
}

void HangWatchdog::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        // beat() wakes nobody: with a patience of 60 s and a beat at 50, the watcher wakes at 60
        // and sleeps on until 110.
        const auto deadline = lastBeat_ + patience_;
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr, "\nsoak: no progress for %lld s, the program hangs in %s\n",
                         static_cast<long long>(patience_.count()), report_.c_str());
            std::fflush(stderr);
            // The report is out: the abort need not print it again.
            std::signal(SIGABRT, SIG_DFL);
            std::abort();
        }
        wake_.wait_until(lock, deadline);
    }
}

}  // namespace velmora::soak
