// The stepping of a point-cloud calculation and the mode changes around it.
// A calculation runs in steps of two slices; the drawing side binds its
// graphics around each step (see render/view_graphics.h).
#pragma once

#include "fractal/geometry_memory.h"
#include "fractal/view_state.h"

namespace velmora {

// Slices scanned per step, and the step interval of the progress text.
inline constexpr int kSlicesPerStep = 2;
inline constexpr int kProgressInterval = 10;

// "Draw3D Quaternion": point-cloud mode and a fresh start at the next step.
void startQuaternionCalculation(ViewState& view);

// "Draw 3D Surface Plot": surface mode and a new mesh. A running calculation
// ends at its next step, since the mesh leaves sliceIndex past the last slice.
GeometryStatus startSurfacePlot(ViewState& view);

// "Abort": the running calculation ends after its next step.
void requestAbort(ViewState& view);

// After a parameter change: a new calculation in point-cloud mode, a new mesh
// in surface mode (the caller repaints then).
GeometryStatus restartPicture(ViewState& view);

enum class ScanOutcome {
    idle,         // nothing was calculating
    running,      // two slices done, more to come
    finished,     // the calculation ended in this step
    outOfMemory,  // the point list could not grow; the calculation ended
};

// The scan part of one step: reset on a restart, one even and one odd slice,
// the completion test, sliceIndex += 2.
ScanOutcome advanceScan(ViewState& view);

// advanceScan in its three parts, for a step whose slices are scanned
// elsewhere (see jobs/background_step.h): the reset on a restart; then
// the slices (scanStepSlices); then the completion test and sliceIndex += 2,
// told whether the point list ran out of memory.
void beginStep(ViewState& view);
ScanOutcome endStep(ViewState& view, bool outOfMemory);

// True when the step about to run has a slice to scan; a step without one
// only ends the calculation.
bool stepHasSlices(const ViewState& view);

// Ends the running calculation at once with the points it has, as the step
// after "Abort" ends it.
void endCalculation(ViewState& view);

// Steps a complete calculation takes for a grid of gridN slices.
int stepsForGrid(int gridN);

// Slices not yet reached after a step: the number the progress text shows.
inline int slicesRemaining(const ViewState& view) { return view.gridN - view.sliceIndex; }

// True after a step whose sliceIndex calls for the progress text.
inline bool progressDue(const ViewState& view) { return view.sliceIndex % kProgressInterval == 0; }

}  // namespace velmora
