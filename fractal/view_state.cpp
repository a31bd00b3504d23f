#include "fractal/view_state.h"

namespace velmora {

int anyViewCalculating = 0;

ViewState::ViewState() { anyViewCalculating = 0; }

void releaseGeometry(ViewState& view) {
    view.vertices.reset();
    for (MeshArray* array : meshArraysOf(view)) array->reset();
    view.meshNodeCount = 0;
    view.surfaceMemo.clear();
}

void copyWorkingState(ViewState& to, const ViewState& from) {
    static_cast<ViewParameters&>(to) = from;
    to.gridN = from.gridN;
    to.gridN2 = from.gridN2;
    to.nsq = from.nsq;
    to.xMin = from.xMin;
    to.yMin = from.yMin;
    to.stepX = from.stepX;
    to.stepY = from.stepY;
    to.stepZ = from.stepZ;
    to.isCalculating = from.isCalculating;
    to.restartPending = from.restartPending;
    to.stopRequested = from.stopRequested;
    to.sliceIndex = from.sliceIndex;
    to.vertexCountRun = from.vertexCountRun;
    to.totalVertices = from.totalVertices;
    to.curX = from.curX;
    to.curY = from.curY;
    to.curZ = from.curZ;
    to.sampleX = from.sampleX;
    to.sampleY = from.sampleY;
    to.sampleZ = from.sampleZ;
    to.iterZ = from.iterZ;
    to.iterZPrev = from.iterZPrev;
    to.iterC = from.iterC;
    to.cAbsSum = from.cAbsSum;
    to.iterations = from.iterations;
    to.towerSum = from.towerSum;
    to.power = from.power;
    to.viewReady = from.viewReady;
    to.viewportW = from.viewportW;
    to.viewportH = from.viewportH;
    to.projExtentW = from.projExtentW;
    to.projExtentH = from.projExtentH;
    for (int n = 0; n < 3; ++n) to.colorInput[n] = from.colorInput[n];
    to.paramLine = from.paramLine;
}

bool meshCoversGrid(const ViewState& view) {
    if (!hasMesh(view)) return false;
    if (view.gridN < 0 || view.gridN2 < 0) return true;  // nothing to draw
    if (view.gridN2 >= view.nsq) return false;
    const auto lastNode =
        static_cast<std::size_t>(view.gridN) * static_cast<std::size_t>(view.nsq) +
        static_cast<std::size_t>(view.gridN2);
    return lastNode < view.meshNodeCount;
}

}  // namespace velmora
