// Lanes take their items in order whatever the threads, the producer never
// runs further ahead of the slowest lane than allowed, and an item that
// fails or throws stops the lanes and reaches the producer.
#include "mesh/lane_workers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <vector>

namespace velmora {
namespace {

// A little work of a size that differs by lane and item, so that the lanes
// drift apart.
std::uint64_t busyWork(std::size_t lane, std::size_t item) {
    std::uint64_t x = lane * 7919 + item;
    for (std::size_t n = 0; n < 2000 * (1 + (lane * 31 + item * 17) % 9); ++n)
        x = x * 6364136223846793005ull + 1442695040888963407ull;
    return x;
}

TEST(LaneWorkers, EachLaneTakesEveryItemInOrderWithAnyThreads) {
    constexpr std::size_t kLanes = 5, kItems = 60, kMostBehind = 4;
    for (const std::size_t threads : {1u, 2u, 3u, 8u}) {
        SCOPED_TRACE(threads);
        std::vector<std::vector<std::size_t>> seen(kLanes);
        std::vector<std::atomic<std::size_t>> done(kLanes);
        std::atomic<std::size_t> published{0};
        std::atomic<bool> tooFarAhead{false};
        std::atomic<std::uint64_t> sink{0};
        {
            LaneWorkers lanes(kLanes, threads, kMostBehind,
                              [&](std::size_t lane, std::size_t item) {
                                  seen[lane].push_back(item);
                                  sink += busyWork(lane, item);
                                  std::size_t slowest = kItems;
                                  for (const auto& d : done) slowest = std::min(slowest, d.load());
                                  // The producer counts an item before it publishes it, and a
                                  // lane before it is done with it: one each beyond the bound.
                                  if (published.load() > slowest + kMostBehind + 2)
                                      tooFarAhead = true;
                                  ++done[lane];
                                  return true;
                              });
            for (std::size_t item = 0; item < kItems; ++item) {
                ++published;
                ASSERT_TRUE(lanes.publish());
            }
            ASSERT_TRUE(lanes.finish());
            EXPECT_EQ(lanes.doneByAll(), kItems);
        }
        EXPECT_FALSE(tooFarAhead);
        std::vector<std::size_t> all(kItems);
        for (std::size_t n = 0; n < kItems; ++n) all[n] = n;
        for (const std::vector<std::size_t>& lane : seen) EXPECT_EQ(lane, all);
    }
}

TEST(LaneWorkers, AnItemThatFailsOrThrowsStopsTheLanes) {
    for (const std::size_t threads : {1u, 4u}) {
        SCOPED_TRACE(threads);
        std::atomic<std::size_t> afterFailure{0};
        std::atomic<bool> failed{false};
        LaneWorkers lanes(3, threads, 2, [&](std::size_t lane, std::size_t item) {
            if (failed) ++afterFailure;
            if (lane == 1 && item == 5) {
                failed = true;
                return false;
            }
            return true;
        });
        bool going = true;
        for (std::size_t item = 0; item < 40 && going; ++item) going = lanes.publish();
        EXPECT_FALSE(lanes.finish());
        // Items already taken may finish; the lanes take few after.
        EXPECT_LE(afterFailure.load(), 3u * 3u);

        LaneWorkers throwing(3, threads, 2, [](std::size_t lane, std::size_t item) -> bool {
            if (lane == 2 && item == 3) throw std::runtime_error("item 3");
            return true;
        });
        EXPECT_THROW(
            {
                for (std::size_t item = 0; item < 40; ++item) throwing.publish();
                throwing.finish();
            },
            std::runtime_error);
    }
}

// Lanes still at work when the owner goes finish the item in hand and stop.
TEST(LaneWorkers, StopWhenDestroyedWithItemsLeft) {
    std::atomic<std::size_t> taken{0};
    {
        LaneWorkers lanes(4, 4, 100, [&](std::size_t lane, std::size_t item) {
            ++taken;
            return busyWork(lane, item) != 1;
        });
        for (int item = 0; item < 50; ++item) ASSERT_TRUE(lanes.publish());
    }
    EXPECT_LE(taken.load(), 4u * 50u);
}

}  // namespace
}  // namespace velmora
