// Ends a run that hangs with a report instead of leaving it to the test
// runner's time-out: the driver beats once per command, and when no beat
// comes for the given time the watchdog prints what the driver last told it
// and aborts the process (so that a debugger or the sanitizer's abort handler
// can show where it hung).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace velmora::soak {

class HangWatchdog {
public:
    explicit HangWatchdog(std::chrono::seconds patience);
    ~HangWatchdog();
    HangWatchdog(const HangWatchdog&) = delete;
    HangWatchdog& operator=(const HangWatchdog&) = delete;

    // The driver is alive; report is what to print should the next beat not
    // come in time.
    void beat(std::string report);

private:
    void watch();

    std::chrono::seconds patience_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::chrono::steady_clock::time_point lastBeat_;
    std::string report_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace velmora::soak
