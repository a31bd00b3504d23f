#include "jobs/background_release.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {
namespace {

// What the window's thread hands over is freed, each block once, in the
// order handed, and on another thread.
TEST(BackgroundRelease, FreesEveryBlockOnceOnAnotherThread) {
    std::mutex mutex;
    std::condition_variable freed;
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    constexpr int kBlocks = 5;
    for (int n = 0; n < kBlocks; ++n)
        releaseInBackground(std::shared_ptr<void>(new int(n), [&](void* block) {
            const int number = *static_cast<int*>(block);
            delete static_cast<int*>(block);
            const std::lock_guard lock(mutex);
            order.push_back(number);
            threads.push_back(std::this_thread::get_id());
            freed.notify_all();
        }));
    std::unique_lock lock(mutex);
    freed.wait(lock, [&] { return order.size() == kBlocks; });
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (const std::thread::id& thread : threads) EXPECT_NE(thread, std::this_thread::get_id());
}

}  // namespace
}  // namespace velmora
