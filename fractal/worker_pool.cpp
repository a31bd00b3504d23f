#include "fractal/worker_pool.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace velmora {

namespace {

// Beyond this many the tasks of one call are too few to share.
constexpr int kMostAutomaticThreads = 64;

std::atomic<int> chosenThreads{0};
std::atomic<int> threadStartsLeft{-1};  // for tests; −1: no limit
constexpr int kCallersNice = INT32_MIN;
std::atomic<int> startedThreadsNice{kCallersNice};

int automaticThreads() {
    static const int threads = [] {
        if (const char* text = std::getenv("VELMORA_THREADS")) {
            const int value = std::atoi(text);
            if (value > 0) return value;
        }
        return std::clamp(usableProcessors(), 1, kMostAutomaticThreads);
    }();
    return threads;
}

// Set once the helpers can no longer be used: the pool was destroyed at exit,
// or this process is a child forked off after the helpers were started (it
// has none of them). Calls then run their tasks on the calling thread.
std::atomic<bool> helpersGone{false};

void markHelpersGone() { helpersGone.store(true); }

// True on a helper thread, and on a caller while it works on its own call's
// tasks: a call made from inside a task runs on the calling thread.
thread_local bool insideTask = false;

// Helper threads kept parked between calls. One call at a time uses them; a
// second caller meanwhile runs its tasks on its own thread.
class HelperThreads {
public:
    ~HelperThreads() {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        for (auto& helper : helpers_) helper.join();
    }

    bool tryClaim() { return !busy_.exchange(true, std::memory_order_acquire); }
    void release() { busy_.store(false, std::memory_order_release); }

    // Runs `work` on the calling thread and on `helperCount` helpers; returns
    // once all of them have left it. Only the claimer calls this.
    void run(std::size_t helperCount, const std::function<void()>& work) {
        {
            const std::lock_guard lock(mutex_);
            // A thread the system will not give (a process or memory limit)
            // is done without: the work is shared among those there are.
            try {
                while (helpers_.size() < helperCount)
                    helpers_.push_back(startThread(
                        [this, index = helpers_.size(), seen = call_] { serve(index, seen); }));
            } catch (const std::system_error&) {
                helperCount = helpers_.size();
            }
            work_ = &work;
            helpersWanted_ = helperCount;
            helpersBusy_ = helperCount;
            ++call_;
        }
        wake_.notify_all();
        insideTask = true;
        work();
        insideTask = false;
        std::unique_lock lock(mutex_);
        finished_.wait(lock, [this] { return helpersBusy_ == 0; });
        work_ = nullptr;
    }

private:
    void serve(std::size_t index, std::uint64_t seen) {
        insideTask = true;
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || call_ != seen; });
            if (stopping_) return;
            seen = call_;
            if (index >= helpersWanted_) continue;
            const auto* work = work_;
            lock.unlock();
            (*work)();
            lock.lock();
            if (--helpersBusy_ == 0) finished_.notify_one();
        }
    }

    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    std::condition_variable wake_, finished_;
    std::vector<std::thread> helpers_;
    const std::function<void()>* work_ = nullptr;
    std::uint64_t call_ = 0;
    std::size_t helpersWanted_ = 0, helpersBusy_ = 0;
    bool stopping_ = false;
};

// Owns the helpers from their first use to exit. A forked child keeps the
// parent's copy untouched: its threads do not exist there to be joined.
struct HelperThreadsOwner {
    HelperThreads* threads = new HelperThreads;
    HelperThreadsOwner() { pthread_atfork(nullptr, nullptr, markHelpersGone); }
    ~HelperThreadsOwner() {
        if (helpersGone.exchange(true)) return;
        delete threads;
    }
};

HelperThreads& helperThreads() {
    static HelperThreadsOwner owner;
    return *owner.threads;
}

void runInline(std::size_t count, const std::function<void(std::size_t)>& task) {
    for (std::size_t n = 0; n < count; ++n) task(n);
}

}  // namespace

int usableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(CPU_COUNT(&set), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

int calculationThreads() {
    const int chosen = chosenThreads.load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : automaticThreads();
}

void setCalculationThreads(int threads) {
    chosenThreads.store(std::max(threads, 0), std::memory_order_relaxed);
}

std::thread startThread(std::function<void()> body) {
    for (int left = threadStartsLeft.load(); left >= 0;) {
        if (left == 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                    "thread start refused for a test");
        if (threadStartsLeft.compare_exchange_weak(left, left - 1)) break;
    }
    const int nice = startedThreadsNice.load();
    if (nice == kCallersNice) return std::thread(std::move(body));
    return std::thread([nice, body = std::move(body)] {
        // The nice value belongs to each thread on Linux; raising it is
        // always allowed.
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice);
        body();
    });
}

void lowerStartedThreadsPriority(int increment) {
    if (increment <= 0) {
        startedThreadsNice.store(kCallersNice);
        return;
    }
    errno = 0;
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    if (errno != 0) return;
    startedThreadsNice.store(std::min(own + increment, 19));
}

void limitThreadStartsForTesting(int starts) { threadStartsLeft.store(starts < 0 ? -1 : starts); }

void runTasks(std::size_t count, const std::function<void(std::size_t)>& task) {
    const std::size_t threads = std::min<std::size_t>(calculationThreads(), count);
    if (threads <= 1 || insideTask || helpersGone.load()) return runInline(count, task);
    HelperThreads& helpers = helperThreads();
    if (!helpers.tryClaim()) return runInline(count, task);
    const struct Release {
        HelperThreads& helpers;
        ~Release() { helpers.release(); }
    } release{helpers};
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const std::function<void()> work = [&] {
        for (std::size_t n = next++; n < count; n = next++) {
            try {
                task(n);
            } catch (...) {
                const std::lock_guard lock(failureMutex);
                if (!failure) failure = std::current_exception();
                next = count;
            }
        }
    };
    helpers.run(threads - 1, work);
    if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora
