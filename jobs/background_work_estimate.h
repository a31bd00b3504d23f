// How the work of a point-cloud calculation spreads over its steps, so that
// the time left can be told from the work done rather than from the count of
// steps: a slice that crosses the set costs its inside samples the whole
// iteration limit each, while a slice outside it costs a few iterations a
// sample, so equal steps can differ a thousandfold.
//
// The estimate iterates a coarse grid of each step's samples with the limit
// capped, counting a sample that reaches the cap as one that would run to the
// limit. It runs on a thread of its own beside the calculation and can be
// cancelled; the calculation's results do not depend on it.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "fractal/view_state.h"
#include "jobs/background_job.h"

namespace velmora {

// Samples per line and lines per slice of the coarse grid at most, the
// samples of the whole estimate at most (a finer grid has fewer lines), and
// the iteration count beyond which a sample counts as one that runs to the
// limit.
inline constexpr int kWorkEstimateGrid = 32;
inline constexpr int kWorkEstimateSamples = 65536;
inline constexpr int kWorkEstimateIterationCap = 1024;

// The relative work of each step of the calculation whose grid view holds
// (its grid set up as a first step sets it): stepsForGrid(gridN) entries, an
// empty list when cancelled.
std::vector<double> estimateStepWork(const ViewState& view);

// The share of the whole work that the first stepsDone steps hold, 0 to 1;
// nothing while there is no estimate (an empty list). Steps without any
// work at all share it by their count.
std::optional<double> workDoneShare(std::span<const double> stepWork, int stepsDone);

class BackgroundWorkEstimate {
public:
    // Copies the grid and the iteration parameters of view and starts.
    // whenDone runs on the estimate's thread as the last thing it does,
    // cancelled or not.
    explicit BackgroundWorkEstimate(const ViewState& view, std::function<void()> whenDone = {});
    // Cancels the estimate and waits for its thread.
    ~BackgroundWorkEstimate() = default;
    BackgroundWorkEstimate(const BackgroundWorkEstimate&) = delete;
    BackgroundWorkEstimate& operator=(const BackgroundWorkEstimate&) = delete;

    bool finished() const { return job_->finished(); }
    void cancel() { job_->cancel(); }
    void wait() { job_->wait(); }
    // Once finished: estimateStepWork of the view it started from.
    std::span<const double> stepWork() const;

private:
    ViewState scratch_{ViewState::ForWorkingCopy{}};
    std::vector<double> stepWork_;
    std::unique_ptr<BackgroundJob> job_;  // last: it stops before the rest goes
};

}  // namespace velmora
