#include "jobs/background_release.h"

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "fractal/worker_pool.h"

namespace velmora {

namespace {

class ReleaseThread {
public:
    ReleaseThread() {
        try {
            thread_ = startThread([this] { serve(); });
        } catch (const std::system_error&) {
        }
    }
    ~ReleaseThread() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    void hand(std::shared_ptr<void> owned) {
        {
            const std::lock_guard lock(mutex_);
            if (!thread_.joinable()) return;  // no thread to be had: freed here
            pending_.push_back(std::move(owned));
        }
        wake_.notify_one();
    }

private:
    void serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (pending_.empty()) return;
            std::shared_ptr<void> owned = std::move(pending_.front());
            pending_.pop_front();
            lock.unlock();
            owned.reset();
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<void>> pending_;
    bool stopping_ = false;
    std::thread thread_;
};

// Set at exit, once the thread has freed what it was handed, and in a child
// forked off (it has no such thread): blocks are then freed by the caller.
std::atomic<bool> releaseThreadGone{false};

void markReleaseThreadGone() { releaseThreadGone.store(true); }

struct ReleaseThreadOwner {
    ReleaseThreadOwner() { pthread_atfork(nullptr, nullptr, markReleaseThreadGone); }
    ~ReleaseThreadOwner() {
        if (!releaseThreadGone.exchange(true)) delete thread;
    }
    ReleaseThread* thread = new ReleaseThread;
};

}  // namespace

void releaseInBackground(std::shared_ptr<void> owned) {
    if (!owned || releaseThreadGone.load()) return;
    static ReleaseThreadOwner owner;
    owner.thread->hand(std::move(owned));
}

}  // namespace velmora
