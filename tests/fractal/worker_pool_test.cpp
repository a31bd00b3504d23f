// The worker pool's contract: every task runs once, the set thread count is
// used, a task's exception reaches the caller, and calls made from inside a
// task, from two threads at once or from a forked child complete.
#include "fractal/worker_pool.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "jobs/background_job.h"
#include "mesh/boundary_lattice.h"

namespace velmora {
namespace {

// Restores the automatic thread count after each test.
class WorkerPoolTest : public ::testing::Test {
protected:
    void TearDown() override {
        setCalculationThreads(0);
        limitThreadStartsForTesting(-1);
    }
};

// How often each task ran.
std::vector<int> runCounts(std::size_t count) {
    std::vector<std::atomic<int>> runs(count);
    runTasks(count, [&](std::size_t n) { ++runs[n]; });
    return {runs.begin(), runs.end()};
}

TEST_F(WorkerPoolTest, RunsEveryTaskOnceForAnyThreadAndTaskCount) {
    for (const int threads : {1, 2, 3, 7})
        for (const std::size_t count : {0u, 1u, 2u, 7u, 100u, 5000u}) {
            setCalculationThreads(threads);
            EXPECT_EQ(runCounts(count), std::vector<int>(count, 1))
                << threads << " threads, " << count << " tasks";
        }
}

// Waits until `expected` tasks have arrived; false if they never all do
// (fewer threads than expected are working), after a minute.
class Rendezvous {
public:
    explicit Rendezvous(int expected) : expected_(expected) {}
    bool arriveAndWait() {
        std::unique_lock lock(mutex_);
        if (++arrived_ == expected_) allArrived_.notify_all();
        return allArrived_.wait_for(lock, std::chrono::minutes(1),
                                    [this] { return arrived_ >= expected_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable allArrived_;
    int arrived_ = 0;
    const int expected_;
};

// As many tasks as threads, each waiting for all the others: they meet only
// if that many threads work at once. Growing, shrinking and growing again
// reuses the helpers already started.
// Run under taskset or in a container with a CPU set, the automatic count
// follows the processors the program may use, not the machine's.
TEST_F(WorkerPoolTest, CountsOnlyTheProcessorsItMayRunOn) {
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableProcessors(), CPU_COUNT(&all));
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE && allowed.size() < 2; ++cpu)
        if (CPU_ISSET(cpu, &all)) allowed.push_back(cpu);
    for (std::size_t count = 1; count <= allowed.size(); ++count) {
        int seen = 0;
        std::thread pinned([&] {
            cpu_set_t some;
            CPU_ZERO(&some);
            for (std::size_t n = 0; n < count; ++n) CPU_SET(allowed[n], &some);
            if (sched_setaffinity(0, sizeof some, &some) == 0) seen = usableProcessors();
        });
        pinned.join();
        EXPECT_EQ(seen, static_cast<int>(count));
    }
}

TEST_F(WorkerPoolTest, UsesTheSetNumberOfThreadsAfterEachChange) {
    for (const int threads : {2, 7, 3, 1, 2, 8}) {
        setCalculationThreads(threads);
        Rendezvous rendezvous(threads);
        std::vector<char> met(threads, 0);
        runTasks(threads, [&](std::size_t n) { met[n] = rendezvous.arriveAndWait(); });
        EXPECT_EQ(met, std::vector<char>(threads, 1)) << threads << " threads";
    }
}

TEST_F(WorkerPoolTest, RethrowsATaskExceptionAndStaysUsable) {
    for (const int threads : {1, 2, 7}) {
        setCalculationThreads(threads);
        for (const std::size_t failing : {0u, 13u, 99u}) {
            EXPECT_THROW(runTasks(100,
                                  [&](std::size_t n) {
                                      if (n == failing) throw std::runtime_error("task failed");
                                  }),
                         std::runtime_error)
                << threads << " threads, failing task " << failing;
            EXPECT_EQ(runCounts(100), std::vector<int>(100, 1));
        }
    }
}

TEST_F(WorkerPoolTest, CompletesACallMadeFromInsideATask) {
    setCalculationThreads(3);
    std::vector<std::vector<int>> inner(6);
    runTasks(inner.size(), [&](std::size_t n) { inner[n] = runCounts(50); });
    for (const auto& counts : inner) EXPECT_EQ(counts, std::vector<int>(50, 1));
}

TEST_F(WorkerPoolTest, CompletesCallsFromTwoThreadsAtOnce) {
    setCalculationThreads(2);
    std::vector<std::vector<int>> results(2);
    {
        std::vector<std::jthread> callers;
        for (auto& result : results)
            callers.emplace_back([&result] {
                for (int call = 0; call < 200; ++call) result = runCounts(64);
            });
    }
    for (const auto& counts : results) EXPECT_EQ(counts, std::vector<int>(64, 1));
}

// The child has none of the parent's helper threads: its calls still finish,
// and so does its exit.
TEST_F(WorkerPoolTest, WorksInAChildForkedAfterTheHelpersStarted) {
    setCalculationThreads(4);
    ASSERT_EQ(runCounts(40), std::vector<int>(40, 1));
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) std::exit(runCounts(40) == std::vector<int>(40, 1) ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(runCounts(40), std::vector<int>(40, 1));
}

// A thread the system will not start (EAGAIN under a process limit) is done
// without: every task runs once on the threads there are, at least the
// caller's, and a lattice slice comes out as the one-sample-at-a-time code
// classifies it.
TEST_F(WorkerPoolTest, RunsWithTheThreadsThatCouldStart) {
    const BoundaryLattice lattice = boundaryLatticeOf(ViewParameters{}, 40);
    std::vector<std::uint8_t> reference;
    classifyLatticeSliceScalar(lattice, 20, reference);
    setCalculationThreads(64);  // more helpers than any call has started
    for (const int starts : {0, 1, 3}) {
        SCOPED_TRACE(starts);
        limitThreadStartsForTesting(starts);
        EXPECT_EQ(runCounts(5000), std::vector<int>(5000, 1));
        std::vector<std::uint8_t> inside;
        classifyLatticeSlice(lattice, 20, inside);
        EXPECT_EQ(reference, inside);
    }
}

// A background job whose thread cannot start runs its work at once on the
// caller's thread, to the same end.
TEST_F(WorkerPoolTest, ABackgroundJobWithoutAThreadStillRuns) {
    limitThreadStartsForTesting(0);
    bool worked = false, done = false;
    BackgroundJob job([&] { worked = true; }, [&] { done = true; });
    EXPECT_TRUE(job.finished());
    job.wait();
    EXPECT_TRUE(worked);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

int niceOfThreadStarted() {
    int nice = 0;
    std::thread thread = startThread([&nice] {
        errno = 0;
        nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    });
    thread.join();
    return nice;
}

// The viewer's background threads yield to its window's thread; the calling
// thread keeps its own priority, and so do threads started after the lift.
TEST(StartedThreads, RunAtTheLoweredPriorityUntilItIsLifted) {
    const int own = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    lowerStartedThreadsPriority(3);
    EXPECT_EQ(niceOfThreadStarted(), std::min(own + 3, 19));
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own);
    lowerStartedThreadsPriority(0);
    EXPECT_EQ(niceOfThreadStarted(), own);
}

}  // namespace
}  // namespace velmora
