#include "fractal/worker_pool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

namespace {

constexpr int kMostAutomaticThreads = 8;

std::atomic<int> chosenThreads{0};

int automaticThreads() {
    static const int threads = [] {
        if (const char* text = std::getenv("VELMORA_THREADS")) {
            const int value = std::atoi(text);
            if (value > 0) return value;
        }
        const int processors = static_cast<int>(std::thread::hardware_concurrency());
        return std::clamp(processors, 1, kMostAutomaticThreads);
    }();
    return threads;
}

}  // namespace

int calculationThreads() {
    const int chosen = chosenThreads.load(std::memory_order_relaxed);
    return chosen > 0 ? chosen : automaticThreads();
}

void setCalculationThreads(int threads) {
    chosenThreads.store(std::max(threads, 0), std::memory_order_relaxed);
}

void runTasks(std::size_t count, const std::function<void(std::size_t)>& task) {
    const std::size_t threads = std::min<std::size_t>(calculationThreads(), count);
    if (threads <= 1) {
        for (std::size_t n = 0; n < count; ++n) task(n);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto work = [&] {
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
    {
        std::vector<std::jthread> helpers;
        for (std::size_t n = 1; n < threads; ++n) helpers.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace velmora
