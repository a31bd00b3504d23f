// The lattice a boundary mesh is built on: (N + 1)³ samples over the
// boundary scan's sampling window, each inside when its iteration count
// reaches maxIterations. Coordinates are formed as the scan forms them: x
// and y rounded to float, z in double, all as (2m − N) × half a window step.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "fractal/iteration.h"
#include "fractal/view_state.h"

namespace velmora {

struct BoundaryLattice {
    IterationSetup iteration;
    int size = 0;  // N: samples 0 … N along each axis
    double halfStepX = 0.0;
    double halfStepY = 0.0;  // also along z

    float x(std::int64_t i) const {
        return static_cast<float>(static_cast<double>(2 * i - size) * halfStepX);
    }
    float y(std::int64_t j) const {
        return static_cast<float>(static_cast<double>(2 * j - size) * halfStepY);
    }
    double z(std::int64_t k) const { return static_cast<double>(2 * k - size) * halfStepY; }
    // Samples along one axis.
    std::int64_t samples() const { return static_cast<std::int64_t>(size) + 1; }
};

// The lattice of size N over the window the scan uses for these parameters.
BoundaryLattice boundaryLatticeOf(const ViewParameters& parameters, int size);

// The classification at one point of space: the iteration reaches the limit.
bool insideAt(const IterationSetup& setup, double x, double y, double z);

// Classifies the points (x[n], y[n], z[n]) for n < count into inside[n]
// (1 inside, 0 outside) as insideAt does, on the vectorised kernel where one
// covers the parameters.
void classifyPoints(const IterationSetup& setup, const double* x, const double* y, const double* z,
                    std::int64_t count, std::uint8_t* inside);

// Classifies the slice of samples (i, j, k), j and k from 0 to N, into
// inside[j × (N + 1) + k] (1 inside, 0 outside), on the vectorised kernel
// and worker threads where one covers the parameters.
void classifyLatticeSlice(const BoundaryLattice& lattice, std::int64_t i,
                          std::vector<std::uint8_t>& inside);
// The same, with the caller's `alongside` run on one of the threads
// meanwhile.
void classifyLatticeSlice(const BoundaryLattice& lattice, std::int64_t i,
                          std::vector<std::uint8_t>& inside,
                          const std::function<void()>& alongside);

// The same one sample at a time: the reference.
void classifyLatticeSliceScalar(const BoundaryLattice& lattice, std::int64_t i,
                                std::vector<std::uint8_t>& inside);

}  // namespace velmora
