// The estimate of how a calculation's work spreads over its steps: the share
// of the work its first steps hold follows the iterations they really take,
// where the share of the steps does not.
#include "jobs/background_work_estimate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <vector>

#include "fractal/calculation.h"
#include "fractal/cancellation.h"
#include "fractal/iteration.h"
#include "fractal/sampling.h"

namespace velmora {
namespace {

void setUpCalculation(ViewState& view, int meshSize, int maxIterations) {
    view.meshSize = meshSize;
    view.maxIterations = maxIterations;
    startQuaternionCalculation(view);
    setupGridFrame(view);
}

double coordinate(std::int64_t index, int gridSize, double step) {
    return static_cast<double>(index - gridSize / 2) * step;
}

// What each step really takes: one iteration count (plus one) for every
// sample its slices visit, as the scan places them. An even slice walks the
// lines of even j along z at the samples of even k; an odd one the lines of
// odd j at fixed z along y at the samples of odd k.
std::vector<double> iterationsPerStep(const ViewState& view) {
    const IterationSetup setup = iterationSetupOf(view);
    std::vector<double> work(static_cast<std::size_t>(stepsForGrid(view.gridN)), 0.0);
    for (std::int64_t slice = 0; slice < view.gridN; ++slice) {
        const bool even = slice % 2 == 0;
        const double x = static_cast<float>(coordinate(slice, view.gridN, view.stepX));
        for (std::int64_t j = even ? 0 : 1; j < view.gridN2; j += 2) {
            const double fixed = static_cast<float>(coordinate(j, view.gridN2, view.stepY));
            for (std::int64_t k = even ? 0 : 1; k <= view.gridN2; k += 2) {
                const double moving = coordinate(k, view.gridN2, view.stepZ);
                const double y = even ? fixed : moving;
                const double z = even ? moving : fixed;
                work[static_cast<std::size_t>(slice / 2)] +=
                    1.0 + iterateSample(setup, x, y, z, Quat{}).iterations;
            }
        }
    }
    return work;
}

TEST(WorkDoneShare, IsTheShareOfTheWorkInTheStepsDone) {
    struct Case {
        const char* name;
        std::vector<double> work;
        int stepsDone;
        std::optional<double> share;
    };
    const Case cases[] = {
        {"no estimate yet", {}, 3, std::nullopt},
        {"nothing done", {1, 1, 2}, 0, 0.0},
        {"one light step", {1, 1, 2}, 1, 0.25},
        {"two light steps", {1, 1, 2}, 2, 0.5},
        {"all", {1, 1, 2}, 3, 1.0},
        {"more steps than estimated", {1, 1, 2}, 5, 1.0},
        {"a step count below zero", {1, 1, 2}, -1, 0.0},
        {"heavy middle", {1, 98, 1}, 2, 0.99},
        {"no work at all: by count", {0, 0, 0, 0}, 1, 0.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> share = workDoneShare(c.work, c.stepsDone);
        ASSERT_EQ(c.share.has_value(), share.has_value());
        if (c.share) {
            EXPECT_DOUBLE_EQ(*c.share, *share);
        }
    }
}

TEST(EstimateStepWork, HasOneEntryPerStepAndNoneForTheStepThatOnlyEnds) {
    for (const int meshSize : {0, 1, 2, 7, 8, 40}) {
        SCOPED_TRACE(meshSize);
        ViewState view;
        setUpCalculation(view, meshSize, 15);
        const std::vector<double> work = estimateStepWork(view);
        ASSERT_EQ(static_cast<std::size_t>(stepsForGrid(view.gridN)), work.size());
        for (std::size_t step = 0; step < work.size(); ++step) {
            const bool hasSlice = static_cast<int>(2 * step) < view.gridN;
            EXPECT_EQ(hasSlice, work[step] > 0) << "step " << step;
        }
    }
}

TEST(EstimateStepWork, TheWorkShareFollowsTheIterationsWhereTheStepCountDoesNot) {
    // The default Mandelbrot set: most slices in front of it cost little,
    // those through it the whole limit for every sample inside.
    struct Case {
        const char* name;
        int juliaMode;
        int maxIterations;
    };
    for (const Case c : {Case{"Mandelbrot", 0, 3000}, Case{"Julia", 1, 3000}}) {
        SCOPED_TRACE(c.name);
        ViewState view;
        view.juliaMode = c.juliaMode;
        setUpCalculation(view, 48, c.maxIterations);
        const std::vector<double> truth = iterationsPerStep(view);
        const std::vector<double> estimate = estimateStepWork(view);
        ASSERT_EQ(truth.size(), estimate.size());
        double worstEstimate = 0.0;
        double worstCount = 0.0;
        const int steps = static_cast<int>(truth.size());
        for (int done = 0; done <= steps; ++done) {
            const double real = *workDoneShare(truth, done);
            worstEstimate =
                std::max(worstEstimate, std::fabs(*workDoneShare(estimate, done) - real));
            worstCount = std::max(worstCount, std::fabs(static_cast<double>(done) / steps - real));
        }
        EXPECT_LT(worstEstimate, 0.1);
        if (c.juliaMode == 0) {
            EXPECT_GT(worstCount, 0.3);
        }
    }
}

TEST(EstimateStepWork, CancelledGivesNoEstimate) {
    ViewState view;
    setUpCalculation(view, 80, 2000000);
    CancelFlag cancel{true};
    const CancelScope scope(&cancel);
    EXPECT_TRUE(estimateStepWork(view).empty());
}

TEST(BackgroundWorkEstimate, GivesTheEstimateOnceFinished) {
    ViewState view;
    setUpCalculation(view, 40, 500);
    const std::vector<double> here = estimateStepWork(view);
    BackgroundWorkEstimate away(view);
    away.wait();
    ASSERT_TRUE(away.finished());
    const auto work = away.stepWork();
    EXPECT_EQ(here, std::vector<double>(work.begin(), work.end()));
}

}  // namespace
}  // namespace velmora
