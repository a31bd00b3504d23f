#include "fractal/background_job.h"

#include <memory>
#include <system_error>
#include <utility>

#include "fractal/worker_pool.h"

namespace velmora {

BackgroundJob::BackgroundJob(std::function<void()> work, std::function<void()> whenDone)
    : whenDone_(std::move(whenDone)) {
    const auto shared = std::make_shared<const std::function<void()>>(std::move(work));
    try {
        thread_ = startThread([this, shared] { run(*shared); });
    } catch (const std::system_error&) {
        // No thread to be had (a process or memory limit): the work runs
        // here, to the same result, rather than not at all.
        run(*shared);
    }
}

BackgroundJob::~BackgroundJob() {
    cancel();
    wait();
}

void BackgroundJob::wait() {
    if (thread_.joinable()) thread_.join();
}

bool BackgroundJob::waitFor(std::chrono::milliseconds timeout) {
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
