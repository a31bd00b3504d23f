/*
 * Threads run numbered items on lanes without owning a lane: each time round, a thread takes the
 * lane furthest behind and marks it busy, which keeps a lane's items in order and one at a time.
 * The threads sleep on ready_ until there is an item to do, the producer on progressed_ until the
 * lanes have caught up or failed. Call finish() before destroying the object, as items not yet
 * begun are otherwise dropped.
 */
#include "mesh/lane_workers.h"

#include <algorithm>
#include <system_error>

#include "fractal/worker_pool.h"

namespace velmora {

LaneWorkers::LaneWorkers(std::size_t lanes, std::size_t threads, std::size_t mostBehind, Work work)
    : work_(std::move(work)), mostBehind_(std::max<std::size_t>(mostBehind, 1)), lanes_(lanes) {
    if (threads <= 1 || lanes == 0) return;
    // A thread the system will not give is done without; with none at all
    // the producer does the work as it publishes.
    try {
        // A lane does one item at a time, so threads beyond the number of lanes would find nothing
        // to do.
        for (std::size_t n = 0; n < std::min(threads, lanes); ++n)
            threads_.push_back(startThread([this] { serve(); }));
    } catch (const std::system_error&) {
    }
}

LaneWorkers::~LaneWorkers() {
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock, so that a thread that has just tested its wait condition cannot miss
        // the wake-up.
        stopping_ = true;
    }
    ready_.notify_all();
    for (std::thread& thread : threads_) thread.join();
}

std::size_t LaneWorkers::readyLane() const {
    std::size_t chosen = lanes_.size();
    for (std::size_t k = 0; k < lanes_.size(); ++k) {
        const Lane& lane = lanes_[k];
        if (lane.busy || lane.next >= published_) continue;
        // With no lane busy, published_ at 5 and next at 4, 2 and 2, lane 1 is chosen: a tie goes
        // to the lower number.
        if (chosen == lanes_.size() || lane.next < lanes_[chosen].next) chosen = k;
    }
    return chosen;
}

std::size_t LaneWorkers::slowest() const {
    std::size_t least = published_;
    for (const Lane& lane : lanes_) least = std::min(least, lane.next);
    return least;
}

void LaneWorkers::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        ready_.wait(lock,
                    [this] { return stopping_ || (!failed_ && readyLane() < lanes_.size()); });
        if (stopping_) return;
        const std::size_t k = readyLane();
        Lane& lane = lanes_[k];
        lane.busy = true;
        const std::size_t item = lane.next;
        lock.unlock();
        bool going = false;
        std::exception_ptr thrown;
        try {
            going = work_(k, item);
        } catch (...) {
            thrown = std::current_exception();
        }
        lock.lock();
        lane.busy = false;
        ++lane.next;
        if (!going) {
            failed_ = true;
            if (thrown && !exception_) exception_ = thrown;
        }
        progressed_.notify_all();
        ready_.notify_one();
    }
}

bool LaneWorkers::outcome(std::unique_lock<std::mutex>& lock) {
    // The exception stays stored, so a later call throws it again.
    if (exception_) {
        std::exception_ptr thrown = exception_;
        lock.unlock();
        std::rethrow_exception(thrown);
    }
    return !failed_;
}

bool LaneWorkers::publish() {
    std::unique_lock lock(mutex_);
    if (failed_) return outcome(lock);
    const std::size_t item = published_++;
    if (threads_.empty()) {
        lock.unlock();
        for (std::size_t k = 0; k < lanes_.size(); ++k) {
            const bool going = work_(k, item);
            lanes_[k].next = item + 1;
            if (!going) {
                lock.lock();
                failed_ = true;
                return false;
            }
        }
        return true;
    }
    ready_.notify_all();
    // With mostBehind_ at 2 and 5 items published, this waits while the slowest lane has done
    // fewer than 3.
    progressed_.wait(lock, [this] { return failed_ || published_ - slowest() <= mostBehind_; });
    return outcome(lock);
}

bool LaneWorkers::finish() {
    std::unique_lock lock(mutex_);
    // After a failure the threads start no new item, but those running are waited for, so that
    // none is under way when finish() returns; publish() does not wait for them.
    progressed_.wait(lock, [this] {
        return failed_ ? std::none_of(lanes_.begin(), lanes_.end(),
                                      [](const Lane& lane) { return lane.busy; })
                       : slowest() == published_;
    });
    return outcome(lock);
}

std::size_t LaneWorkers::doneByAll() {
    const std::lock_guard lock(mutex_);
    return slowest();
}

}  // namespace velmora
