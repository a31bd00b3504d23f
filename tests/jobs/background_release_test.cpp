#include "jobs/background_release.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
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

// A child forked off after the thread started has no such thread: what it
// hands over is freed at once, and it exits without waiting for the thread.
TEST(BackgroundRelease, AForkedChildFreesAtOnceAndExits) {
    std::mutex mutex;
    std::condition_variable freed;
    bool parentsFreed = false;
    releaseInBackground(std::shared_ptr<void>(new int(1), [&](void* block) {
        delete static_cast<int*>(block);
        const std::lock_guard lock(mutex);
        parentsFreed = true;
        freed.notify_all();
    }));
    {
        std::unique_lock lock(mutex);
        freed.wait(lock, [&] { return parentsFreed; });
    }
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        bool childsFreed = false;
        releaseInBackground(std::shared_ptr<void>(new int(2), [&](void* block) {
            delete static_cast<int*>(block);
            childsFreed = true;
        }));
        std::exit(childsFreed ? 0 : 1);  // runs the static destructors
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace velmora
