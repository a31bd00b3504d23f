#include "fractal/cloud_scan.h"

#include <cstdint>

#include "fractal/iteration.h"

namespace velmora {

// Indices are 64-bit so that no mesh size can overflow the loop counters;
// every coordinate is (index − half) × step, the difference exact in double.
namespace {

inline double gridCoordinate(std::int64_t index, int gridSize, double step) {
    return static_cast<double>(index - gridSize / 2) * step;
}

// Walks one line. The sample's varying coordinate is handed to place(),
// which stores it in the sample fields; the coordinate of the next sample
// position goes to the working point's varying axis through setNext().
template <typename Place, typename SetNext>
void scanLine(ViewState& view, std::int64_t firstSample, Place place, SetNext setNext) {
    const int maxIterations = view.maxIterations;
    int prev = 0;
    for (std::int64_t k = firstSample; k <= view.gridN2; k += 2) {
        place(gridCoordinate(k, view.gridN2, view.stepZ));
        iterateQuaternion(view);
        const int it = view.iterations;
        if (it >= maxIterations) {
            setNext(static_cast<float>(gridCoordinate(k + 2, view.gridN2, view.stepZ)));
            if (prev != maxIterations) appendPoint(view);
            prev = it;
        } else if (prev >= maxIterations) {
            appendPoint(view);
            prev = 0;
        }
    }
}

}  // namespace

void scanEvenSliceScalar(ViewState& view) {
    view.curX = static_cast<float>(gridCoordinate(view.sliceIndex, view.gridN, view.stepX));
    for (std::int64_t j = 0; j < view.gridN2; j += 2) {
        view.curY = static_cast<float>(gridCoordinate(j, view.gridN2, view.stepY));
        scanLine(
            view, 0,
            [&view](double z) {
                view.sampleX = view.curX;
                view.sampleY = view.curY;
                view.sampleZ = z;
            },
            [&view](float next) { view.curZ = next; });
    }
}

void scanOddSliceScalar(ViewState& view) {
    view.curX = static_cast<float>(
        gridCoordinate(static_cast<std::int64_t>(view.sliceIndex) + 1, view.gridN, view.stepX));
    for (std::int64_t j = 1; j < view.gridN2; j += 2) {
        view.curZ = static_cast<float>(gridCoordinate(j, view.gridN2, view.stepY));
        scanLine(
            view, 1,
            [&view](double y) {
                view.sampleX = view.curX;
                view.sampleY = y;
                view.sampleZ = view.curZ;
            },
            [&view](float next) { view.curY = next; });
    }
}

void appendPoint(ViewState& view) {
    view.vertices->push_back({view.curX, view.curY, view.curZ});
    view.vertexCountRun += 1;
}

}  // namespace velmora
