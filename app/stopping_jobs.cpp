#include "app/stopping_jobs.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>
#include <vector>

namespace velmora {

namespace {

struct StoppingJob {
    std::shared_ptr<void> job;
    std::function<bool()> finished;
};

// The window's thread only. Going at the end of the program, it waits for
// the threads still running.
std::vector<StoppingJob>& jobs() {
    static std::vector<StoppingJob> stopping;
    return stopping;
}

}  // namespace

namespace detail {

void keepStopping(std::shared_ptr<void> job, std::function<bool()> finished) {
    // One that has ended already may have asked for its sweep before.
    if (finished()) return;
    jobs().push_back({std::move(job), std::move(finished)});
}

}  // namespace detail

void sweepStoppedJobs() {
    // Taken out first: deleting a job joins its thread, which has ended.
    std::vector<StoppingJob> ended;
    auto& stopping = jobs();
    for (auto it = stopping.begin(); it != stopping.end();) {
        if (it->finished()) {
            ended.push_back(std::move(*it));
            it = stopping.erase(it);
        } else {
            ++it;
        }
    }
}

void sweepStoppedJobsLater() {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [] { sweepStoppedJobs(); }, Qt::QueuedConnection);
}

int stoppingJobs() { return static_cast<int>(jobs().size()); }

}  // namespace velmora
