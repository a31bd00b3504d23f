#include "fractal/background_job.h"

#include <utility>

namespace velmora {

BackgroundJob::BackgroundJob(std::function<void()> work, std::function<void()> whenDone)
    : whenDone_(std::move(whenDone)) {
    thread_ = std::thread([this, work = std::move(work)] { run(work); });
}

BackgroundJob::~BackgroundJob() {
    cancel();
    wait();
}

void BackgroundJob::wait() {
    if (thread_.joinable()) thread_.join();
}

bool BackgroundJob::waitFor(std::chrono::microseconds timeout) {
    std::unique_lock lock(mutex_);
    return done_.wait_for(lock, timeout, [this] { return finished(); });
}

void BackgroundJob::run(const std::function<void()>& work) {
    {
        const CancelScope scope(&cancel_);
        work();
    }
    {
        const std::lock_guard lock(mutex_);
        finished_.store(true, std::memory_order_release);
    }
    done_.notify_all();
    if (whenDone_) whenDone_();
}

}  // namespace velmora
