/*
 * Drives a point-cloud calculation as repeated steps over state kept in the view. Starting one
 * only sets flags; the next step then replaces the point list, scans up to two slices and tests
 * for the end. Ending turns the running count into the total. Surface plots bypass the steps and
 * build their mesh in one call.
 */
#include "fractal/calculation.h"

#include <new>

#include "fractal/cloud_step_scan.h"
#include "fractal/surface.h"

namespace velmora {

void startQuaternionCalculation(ViewState& view) {
    view.surfacePlotMode = 0;
    view.quaternionMode = 1;
    view.restartPending = 1;
    view.stopRequested = 0;
    view.isCalculating = 1;
    anyViewCalculating = 1;
}

GeometryStatus startSurfacePlot(ViewState& view) {
    view.surfacePlotMode = 1;
    view.quaternionMode = 0;
    return generateSurface(view);
}

void requestAbort(ViewState& view) { view.stopRequested = 1; }

GeometryStatus restartPicture(ViewState& view) {
    if (view.quaternionMode) {
        startQuaternionCalculation(view);
        return GeometryStatus::ok;
    }
    return generateSurface(view);
}

namespace {

void resetForNewCalculation(ViewState& view) {
    view.vertexCountRun = 0;
    view.sliceIndex = 0;
    view.restartPending = 0;
    view.vertices = std::make_unique<VertexList>();
}

}  // namespace

void endCalculation(ViewState& view) {
    view.isCalculating = 0;
    view.stopRequested = 1;
    anyViewCalculating = 0;
    view.totalVertices = view.vertexCountRun;
    view.vertexCountRun = 0;
}

void beginStep(ViewState& view) {
    if (view.restartPending) resetForNewCalculation(view);
}

bool stepHasSlices(const ViewState& view) { return view.sliceIndex < view.gridN; }

ScanOutcome advanceScan(ViewState& view) {
    if (!view.isCalculating) return ScanOutcome::idle;
    beginStep(view);
    bool outOfMemory = false;
    try {
        scanStepSlices(view);
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    return endStep(view, outOfMemory);
}

ScanOutcome endStep(ViewState& view, bool outOfMemory) {
    // Worked out before endCalculation, which itself sets stopRequested, and before sliceIndex
    // moves on. The wider type keeps the + 1 from overflowing.
    const bool ends = static_cast<long long>(view.sliceIndex) + 1 >= view.gridN ||
                      view.stopRequested || outOfMemory;
    if (ends) endCalculation(view);
    view.sliceIndex = view.sliceIndex + kSlicesPerStep;
    if (outOfMemory) return ScanOutcome::outOfMemory;
    return ends ? ScanOutcome::finished : ScanOutcome::running;
}

// Counts the steps until sliceIndex + 1 reaches gridN. For gridN 5 the steps start at 0, 2 and 4,
// so three; for gridN 4 they do too, the last having no slice to scan.
int stepsForGrid(int gridN) {
    if (gridN <= 1) return 1;
    return gridN % 2 == 0 ? gridN / 2 + 1 : (gridN + 1) / 2;
}

}  // namespace velmora
