// Jobs on threads of their own that were cancelled while their thread still
// runs for a moment (to the next look at the cancel flag: a row of a mesh, a
// group of samples). The window's thread does not wait for them: it hands
// them over here, and each is deleted from the event queue once its thread
// has ended. The program waits for those left when it quits.
#pragma once

#include <functional>
#include <memory>

namespace velmora {

// Takes a cancelled job; finished tells whether its thread has ended.
template <class Job>
void letStop(std::unique_ptr<Job> job);

// Deletes the jobs handed over whose threads have ended. Every job's last
// event calls it (see sweepStoppedJobsLater).
void sweepStoppedJobs();

// From a job's thread as the last thing it does: asks the event queue for
// sweepStoppedJobs. Harmless without an application.
void sweepStoppedJobsLater();

// Jobs handed over and not yet deleted.
int stoppingJobs();

namespace detail {
void keepStopping(std::shared_ptr<void> job, std::function<bool()> finished);
}  // namespace detail

template <class Job>
void letStop(std::unique_ptr<Job> job) {
    if (!job) return;
    job->cancel();
    Job* raw = job.get();
    detail::keepStopping(std::shared_ptr<void>(std::move(job)), [raw] { return raw->finished(); });
}

}  // namespace velmora
