#include "render/rotation_keys.h"

#include <cmath>

namespace velmora {

namespace {

constexpr float kKeyStep = 5.0f;

}  // namespace

float wholeDegrees(float angle) {
    if (!std::isfinite(angle)) return 0.0f;
    // For every float within the int range this is exactly (int)angle % 360;
    // beyond it the float is already whole and fmod stays exact.
    const double remainder = std::fmod(std::trunc(static_cast<double>(angle)), 360.0);
    // An integer remainder of 0 has no sign: −360 and −0.5 give +0, not −0.
    return remainder == 0.0 ? 0.0f : static_cast<float>(remainder);
}

void rotateByKey(ViewState& view, ArrowKey key) {
    switch (key) {
        case ArrowKey::Up:
            view.rotX = view.rotX - kKeyStep;
            break;
        case ArrowKey::Down:
            view.rotX = view.rotX + kKeyStep;
            break;
        case ArrowKey::Left:
            view.rotZ = view.rotZ - kKeyStep;
            break;
        case ArrowKey::Right:
            view.rotZ = view.rotZ + kKeyStep;
            break;
        case ArrowKey::Other:
            break;
    }
    view.rotX = wholeDegrees(view.rotX);
    view.rotZ = wholeDegrees(view.rotZ);
}

}  // namespace velmora
