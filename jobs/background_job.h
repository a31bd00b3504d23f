// A piece of work on a thread of its own that can be cancelled: the work
// runs under the job's cancel flag (see fractal/cancellation.h), and the
// owner looks whether it has finished, waits for it, or cancels it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include "fractal/cancellation.h"

namespace velmora {

class BackgroundJob {
public:
    // Starts work on a new thread. whenDone runs on that thread as the last
    // thing it does, cancelled or not.
    BackgroundJob(std::function<void()> work, std::function<void()> whenDone);
    // Cancels the work and waits for its thread.
    ~BackgroundJob();
    BackgroundJob(const BackgroundJob&) = delete;
    BackgroundJob& operator=(const BackgroundJob&) = delete;

    bool finished() const { return finished_.load(std::memory_order_acquire); }
    void cancel() { cancel_.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return cancel_.load(std::memory_order_relaxed); }
    // Waits until the work has finished.
    void wait();
    // Waits at most timeout; true when the work has finished.
    bool waitFor(std::chrono::microseconds timeout);

private:
    void run(const std::function<void()>& work);

    CancelFlag cancel_{false};
    std::atomic<bool> finished_{false};
    std::function<void()> whenDone_;
    std::mutex mutex_;
    std::condition_variable done_;
    std::thread thread_;
};

}  // namespace velmora
