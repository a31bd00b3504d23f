// Lanes of work that each take the same numbered items in order, side by
// side on threads of their own, while the producer goes on making the next
// items: a lane takes item n once it is published and the lane is done
// with item n − 1, so what a lane makes does not depend on the threads or
// on how far the other lanes are. A lane behind the others catches up while
// they wait; the producer waits once the slowest lane is too far behind.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmora {

class LaneWorkers {
public:
    // Does item `item` of lane `lane`; false stops all the lanes.
    using Work = std::function<bool(std::size_t lane, std::size_t item)>;

    // threads: how many lanes run at once; 1 runs each item of every lane
    // on the producer's thread as it is published. mostBehind: the most
    // items published and not yet done by the slowest lane.
    LaneWorkers(std::size_t lanes, std::size_t threads, std::size_t mostBehind, Work work);
    // Stops the lanes once the items they are doing are done.
    ~LaneWorkers();

    LaneWorkers(const LaneWorkers&) = delete;
    LaneWorkers& operator=(const LaneWorkers&) = delete;

    // Publishes the next item to every lane. Returns false once an item
    // returned false, and rethrows what an item threw.
    bool publish();
    // Waits until every lane has done every item published; returns and
    // throws as publish().
    bool finish();
    // The items every lane has done.
    std::size_t doneByAll();

private:
    struct Lane {
        std::size_t next = 0;  // the next item to do
        bool busy = false;
    };

    void serve();
    // A lane with an item to do, the one furthest behind; lanes_.size()
    // when none has. Under the lock.
    std::size_t readyLane() const;
    std::size_t slowest() const;
    bool outcome(std::unique_lock<std::mutex>& lock);

    Work work_;
    std::size_t mostBehind_;
    std::vector<Lane> lanes_;
    std::size_t published_ = 0;
    bool failed_ = false, stopping_ = false;
    std::exception_ptr exception_;
    std::mutex mutex_;
    std::condition_variable ready_, progressed_;
    std::vector<std::thread> threads_;
};

}  // namespace velmora
