#include "ui/view_commands.h"

#include <algorithm>
#include <array>

#include "fractal/calculation.h"
#include "ui/command_ids.h"

namespace velmora {

namespace {

// "Plus" and "Minus" step by 0.2 in double precision; clipping is stored as
// a 32-bit value again. No bound: both step through zero.
constexpr double kStep = 0.2;

void selectSurfacePlot(ViewState& view) {
    view.surfacePlotMode = 1;
    view.quaternionMode = 0;
}

bool isOn(int flag) { return flag != 0; }

template <int kSize>
void setPointSize(ViewState& view) {
    view.pointSize = kSize;
}
template <int kSize>
bool hasPointSize(const ViewState& view) {
    return view.pointSize == kSize;
}

template <int kFormula>
void setFormula(ViewState& view) {
    view.formula = kFormula;
}
template <int kFormula>
bool hasFormula(const ViewState& view) {
    return view.formula == kFormula;
}

template <int kType>
void setSurfaceType(ViewState& view) {
    view.surfaceType = kType;
}
template <int kType>
bool hasSurfaceType(const ViewState& view) {
    return view.surfaceType == kType;
}

template <int kWidth, int kHeight>
void setImageSize(ViewState& view) {
    view.imageWidth = kWidth;
    view.imageHeight = kHeight;
}
template <int kWidth, int kHeight>
bool hasImageSize(const ViewState& view) {
    return view.imageWidth == kWidth && view.imageHeight == kHeight;
}

constexpr auto kCommands = std::to_array<ViewCommand>({
    // Options
    {cmd::kDrawSurfacePlot, selectSurfacePlot, FollowUp::restart, UpdateKind::check,
     [](const ViewState& v) { return v.quaternionMode == 0; }},
    {cmd::kDrawQuaternion, startQuaternionCalculation, FollowUp::none, UpdateKind::check,
     [](const ViewState& v) { return isOn(v.quaternionMode); }},
    {cmd::kPointSize4, setPointSize<4>, FollowUp::repaint, UpdateKind::check, hasPointSize<4>},
    {cmd::kPointSize3, setPointSize<3>, FollowUp::repaint, UpdateKind::check, hasPointSize<3>},
    {cmd::kPointSize2, setPointSize<2>, FollowUp::repaint, UpdateKind::check, hasPointSize<2>},
    {cmd::kPointSize1, setPointSize<1>, FollowUp::repaint, UpdateKind::check, hasPointSize<1>},
    {cmd::kSurfaceWithQuaternion,
     [](ViewState& v) { v.surfaceWithQuaternion = v.surfaceWithQuaternion == 0 ? 1 : 0; },
     FollowUp::repaint, UpdateKind::check,
     [](const ViewState& v) { return isOn(v.surfaceWithQuaternion); }},
    {cmd::kHighlightsOnTop,
     [](ViewState& v) { v.highlightsOnTop = v.highlightsOnTop == 0 ? 1 : 0; }, FollowUp::restart,
     UpdateKind::check, [](const ViewState& v) { return isOn(v.highlightsOnTop); }},
    {cmd::kAbort, requestAbort, FollowUp::none, UpdateKind::enable,
     [](const ViewState& v) { return isOn(v.isCalculating); }},
    {cmd::kPlusMagnification, [](ViewState& v) { v.magnification = v.magnification + kStep; },
     FollowUp::restart, UpdateKind::none, nullptr},
    {cmd::kMinusMagnification, [](ViewState& v) { v.magnification = v.magnification - kStep; },
     FollowUp::restart, UpdateKind::none, nullptr},
    {cmd::kPlusClipping,
     [](ViewState& v) { v.clipping = static_cast<float>(static_cast<double>(v.clipping) - kStep); },
     FollowUp::restart, UpdateKind::none, nullptr},
    {cmd::kMinusClipping,
     [](ViewState& v) { v.clipping = static_cast<float>(static_cast<double>(v.clipping) + kStep); },
     FollowUp::restart, UpdateKind::none, nullptr},
    // Formula
    {cmd::kFormulaSphere, setFormula<0>, FollowUp::restart, UpdateKind::check, hasFormula<0>},
    {cmd::kFormulaSquare, setFormula<1>, FollowUp::restart, UpdateKind::check, hasFormula<1>},
    {cmd::kFormulaCube, setFormula<2>, FollowUp::restart, UpdateKind::check, hasFormula<2>},
    {cmd::kFormulaFourth, setFormula<3>, FollowUp::restart, UpdateKind::check, hasFormula<3>},
    // Surface
    {cmd::kSurfaceFlat, setSurfaceType<0>, FollowUp::restart, UpdateKind::check, hasSurfaceType<0>},
    {cmd::kSurfaceType1, setSurfaceType<1>, FollowUp::restart, UpdateKind::check,
     hasSurfaceType<1>},
    {cmd::kSurfaceType2, setSurfaceType<2>, FollowUp::restart, UpdateKind::check,
     hasSurfaceType<2>},
    {cmd::kSurfaceType3, setSurfaceType<3>, FollowUp::restart, UpdateKind::check,
     hasSurfaceType<3>},
    {cmd::kSurfaceType4, setSurfaceType<4>, FollowUp::restart, UpdateKind::check,
     hasSurfaceType<4>},
    // XY Size
    {cmd::kSize256x256, setImageSize<256, 256>, FollowUp::frameFitRestart, UpdateKind::check,
     hasImageSize<256, 256>},
    {cmd::kSize320x240, setImageSize<320, 240>, FollowUp::frameFitRestart, UpdateKind::check,
     hasImageSize<320, 240>},
    {cmd::kSize400x300, setImageSize<400, 300>, FollowUp::frameFitRestart, UpdateKind::check,
     hasImageSize<400, 300>},
    {cmd::kSize640x480, setImageSize<640, 480>, FollowUp::frameFitRestart, UpdateKind::check,
     hasImageSize<640, 480>},
    {cmd::kSize800x600, setImageSize<800, 600>, FollowUp::frameFitRestart, UpdateKind::check,
     hasImageSize<800, 600>},
    {cmd::kSize1024x768, setImageSize<1024, 768>, FollowUp::frameFitRestart, UpdateKind::check,
     hasImageSize<1024, 768>},
});

}  // namespace

std::span<const ViewCommand> viewCommands() { return kCommands; }

const ViewCommand* findViewCommand(int id) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [id](const ViewCommand& c) { return c.id == id; });
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace velmora
