#include "fractal/sampling.h"

#include <limits>

namespace velmora {

void computeSamplingWindow(ViewState& view) {
    const double h = 2 / view.magnification;
    const double w = static_cast<double>(view.imageWidth);
    const double hgt = static_cast<double>(view.imageHeight);
    const double ax = (1 + w / hgt) / 2;
    const double ay = (1 + hgt / w) / 2;
    view.xMin = -ax * h;
    view.yMin = -ay * h;
    view.stepX = 2 * ax * h / view.gridN;
    view.stepY = 2 * ay * h / view.gridN2;
    view.stepZ = view.stepY;
}

void setupGridFrame(ViewState& view) {
    view.gridN = view.meshSize;
    view.gridN2 = view.meshSize;
    // The row stride of a mesh; a size no mesh can have must not overflow it.
    view.nsq = view.meshSize < std::numeric_limits<int>::max() ? view.meshSize + 1 : view.meshSize;
    computeSamplingWindow(view);
}

}  // namespace velmora
