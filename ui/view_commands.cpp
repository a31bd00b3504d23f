/*
 * Binds command numbers to functions that act on a view. An action edits the ViewState and returns
 * a FollowUp naming the work left to its caller, such as a repaint, a restart or fitting the
 * frame. Many rows also carry a test that reads the view and decides whether the menu item is
 * checked or enabled. The table is joined from the options, one row per formula and the remaining
 * commands, and findViewCommand looks a number up in it.
 */
#include "ui/view_commands.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "common/joined_arrays.h"
#include "fractal/calculation.h"
#include "fractal/formulas.h"
#include "ui/command_ids.h"
#include "ui/dialog_commands.h"

namespace velmora {

namespace {

// "Plus" and "Minus" step by 0.2 in double precision; clipping is stored as
// a 32-bit value again. No bound: both step through zero.
constexpr double kStep = 0.2;

// The view keeps its flags as int, and each nonzero value counts as on.
bool isOn(int flag) { return flag != 0; }
// The result is 0 or 1 whatever came in: a flag of 5 becomes 0.
int flipped(int flag) { return flag == 0 ? 1 : 0; }

// ---- Options ----

FollowUp drawSurfacePlot(ViewState& view) {
    view.surfacePlotMode = 1;
    // The check marks of both drawing modes depend on this field, so clearing it is what moves the
    // mark to the surface plot.
    view.quaternionMode = 0;
    return FollowUp::restart;
}
bool showsSurfacePlot(const ViewState& view) { return view.quaternionMode == 0; }

FollowUp drawQuaternion(ViewState& view) {
    // The calculation code is called directly here, so no follow-up is asked of the caller.
    startQuaternionCalculation(view);
    return FollowUp::none;
}
// The exact opposite of showsSurfacePlot, so one of the two items is checked at any time.
bool showsQuaternion(const ViewState& view) { return isOn(view.quaternionMode); }

// Off: restart without Julia mode. On: the Coordinates dialog follows; OK
// there fits the frame and restarts, Cancel leaves Julia mode on without a
// restart.
FollowUp toggleJulia(ViewState& view) {
    if (view.juliaMode) {
        view.juliaMode = 0;
        return FollowUp::restart;
    }
    view.juliaMode = 1;
    return runCoordinatesDialog(view) ? FollowUp::frameFitRestart : FollowUp::none;
}
bool inJuliaMode(const ViewState& view) { return isOn(view.juliaMode); }

FollowUp editCoordinates(ViewState& view) {
    // After Cancel the view has not changed, so there is nothing to recalculate or redraw.
    return runCoordinatesDialog(view) ? FollowUp::frameFitRestart : FollowUp::none;
}

FollowUp editLightColors(ViewState& view) {
    return runLightColorDialog(view) ? FollowUp::repaint : FollowUp::none;
}

// The size is a template parameter so that each menu item gets a plain function of its own, whose
// address the constexpr table can hold.
template <int kSize>
FollowUp setPointSize(ViewState& view) {
    view.pointSize = kSize;
    return FollowUp::repaint;
}
template <int kSize>
bool hasPointSize(const ViewState& view) {
    return view.pointSize == kSize;
}

FollowUp toggleSurfaceWithQuaternion(ViewState& view) {
    view.surfaceWithQuaternion = flipped(view.surfaceWithQuaternion);
    // Changes what is painted and asks for no new calculation, whereas the highlights switch below
    // restarts.
    return FollowUp::repaint;
}
bool drawsSurfaceWithQuaternion(const ViewState& view) { return isOn(view.surfaceWithQuaternion); }

FollowUp toggleHighlightsOnTop(ViewState& view) {
    view.highlightsOnTop = flipped(view.highlightsOnTop);
    return FollowUp::restart;
}
bool hasHighlightsOnTop(const ViewState& view) { return isOn(view.highlightsOnTop); }

FollowUp abort(ViewState& view) {
    requestAbort(view);
    return FollowUp::none;
}
// Paired with enable and not check in the table: Abort can be chosen only while a calculation
// runs.
bool calculates(const ViewState& view) { return isOn(view.isCalculating); }

FollowUp plusMagnification(ViewState& view) {
    view.magnification = view.magnification + kStep;
    return FollowUp::restart;
}
FollowUp minusMagnification(ViewState& view) {
    // 0.2 has no exact binary form, so rounding adds up: five steps down from 1.0 end at about
    // 5.6e-17 and not at 0.
    view.magnification = view.magnification - kStep;
    return FollowUp::restart;
}

// "Plus" lowers the value, "Minus" raises it.
FollowUp plusClipping(ViewState& view) {
    // The subtraction is done in double and rounded to float once, so 1.0 becomes the float
    // nearest to 0.8, and the next step starts from that rounded value.
    view.clipping = static_cast<float>(static_cast<double>(view.clipping) - kStep);
    return FollowUp::restart;
}
FollowUp minusClipping(ViewState& view) {
    view.clipping = static_cast<float>(static_cast<double>(view.clipping) + kStep);
    return FollowUp::restart;
}

// ---- Formula ----

template <std::size_t kRow>
FollowUp setFormula(ViewState& view) {
    // Stores the formula's own number and not its row, so reordering the table does not change
    // which formula a view means.
    view.formula = kFormulas[kRow].number;
    return FollowUp::restart;
}
template <std::size_t kRow>
bool hasFormula(const ViewState& view) {
    return view.formula == kFormulas[kRow].number;
}

// One command per row of the formula table, in its order.
template <std::size_t... kRow>
constexpr auto formulaCommands(std::index_sequence<kRow...>) {
    // kRow has to be a compile-time constant to serve as a template argument, so a pack is
    // expanded here instead of a loop. The indices 0 and 1 give the rows with setFormula<0> and
    // setFormula<1>, each with its matching test.
    return std::to_array<ViewCommand>(
        {{kFormulas[kRow].menuCommand, setFormula<kRow>, UpdateKind::check, hasFormula<kRow>}...});
}

// ---- Surface ----

FollowUp editSurfaceParameters(ViewState& view) {
    return runSurfaceParamsDialog(view) ? FollowUp::restart : FollowUp::none;
}

template <int kType>
FollowUp setSurfaceType(ViewState& view) {
    view.surfaceType = kType;
    return FollowUp::restart;
}
template <int kType>
bool hasSurfaceType(const ViewState& view) {
    return view.surfaceType == kType;
}

// ---- XY Size ----

template <int kWidth, int kHeight>
FollowUp setImageSize(ViewState& view) {
    view.imageWidth = kWidth;
    view.imageHeight = kHeight;
    // A new picture size also changes the frame around it, so fitting is asked for along with the
    // restart.
    return FollowUp::frameFitRestart;
}
template <int kWidth, int kHeight>
bool hasImageSize(const ViewState& view) {
    // Both sides have to match. A size entered in the Coordinates dialog that equals none of the
    // menu's sizes leaves every item unchecked.
    return view.imageWidth == kWidth && view.imageHeight == kHeight;
}

// ---- Window and Help ----

FollowUp setWindowPosition(ViewState&) { return FollowUp::frameFit; }

FollowUp showParameterStatus(ViewState& view) {
    runStatusDialog(view);
    // The dialog only reads the view, so nothing has to follow.
    return FollowUp::none;
}

using enum UpdateKind;

// A row with two entries leaves the update kind and the test at their defaults; those commands
// have no state to show.
constexpr auto kOptionCommands = std::to_array<ViewCommand>({
    {cmd::kDrawSurfacePlot, drawSurfacePlot, check, showsSurfacePlot},
    {cmd::kDrawQuaternion, drawQuaternion, check, showsQuaternion},
    {cmd::kJulia, toggleJulia, check, inJuliaMode},
    {cmd::kParametersDialog, editCoordinates},
    {cmd::kColorsDialog, editLightColors},
    {cmd::kPointSize4, setPointSize<4>, check, hasPointSize<4>},
    {cmd::kPointSize3, setPointSize<3>, check, hasPointSize<3>},
    {cmd::kPointSize2, setPointSize<2>, check, hasPointSize<2>},
    {cmd::kPointSize1, setPointSize<1>, check, hasPointSize<1>},
    {cmd::kSurfaceWithQuaternion, toggleSurfaceWithQuaternion, check, drawsSurfaceWithQuaternion},
    {cmd::kHighlightsOnTop, toggleHighlightsOnTop, check, hasHighlightsOnTop},
    {cmd::kAbort, abort, enable, calculates},
    {cmd::kPlusMagnification, plusMagnification},
    {cmd::kMinusMagnification, minusMagnification},
    {cmd::kPlusClipping, plusClipping},
    {cmd::kMinusClipping, minusClipping},
});

// The arguments of a row's setter must be repeated in its test. With setImageSize<640, 480> beside
// hasImageSize<800, 600>, the check mark would appear for the wrong size.
constexpr auto kCommandsAfterFormulas = std::to_array<ViewCommand>({
    // Surface
    {cmd::kSurfaceParameters, editSurfaceParameters},
    {cmd::kSurfaceFlat, setSurfaceType<0>, check, hasSurfaceType<0>},
    {cmd::kSurfaceType1, setSurfaceType<1>, check, hasSurfaceType<1>},
    {cmd::kSurfaceType2, setSurfaceType<2>, check, hasSurfaceType<2>},
    {cmd::kSurfaceType3, setSurfaceType<3>, check, hasSurfaceType<3>},
    {cmd::kSurfaceType4, setSurfaceType<4>, check, hasSurfaceType<4>},
    // XY Size
    {cmd::kSize256x256, setImageSize<256, 256>, check, hasImageSize<256, 256>},
    {cmd::kSize320x240, setImageSize<320, 240>, check, hasImageSize<320, 240>},
    {cmd::kSize400x300, setImageSize<400, 300>, check, hasImageSize<400, 300>},
    {cmd::kSize640x480, setImageSize<640, 480>, check, hasImageSize<640, 480>},
    {cmd::kSize800x600, setImageSize<800, 600>, check, hasImageSize<800, 600>},
    {cmd::kSize1024x768, setImageSize<1024, 768>, check, hasImageSize<1024, 768>},
    // Window
    {cmd::kSetWindowPosition, setWindowPosition},
    // Help
    {cmd::kParameterStatus, showParameterStatus},
});

// Options, Formula (from the formula table), Surface, XY Size, Window, Help.
constexpr auto kCommands =
    joinedArrays(kOptionCommands, formulaCommands(std::make_index_sequence<kFormulas.size()>{}),
                 kCommandsAfterFormulas);

}  // namespace

std::span<const ViewCommand> viewCommands() { return kCommands; }

const ViewCommand* findViewCommand(int id) {
    const auto found = std::find_if(kCommands.begin(), kCommands.end(),
                                    [id](const ViewCommand& c) { return c.id == id; });
    // Null is a normal answer: commands such as New or About have no row here, so a caller must
    // test the pointer before using it.
    return found == kCommands.end() ? nullptr : &*found;
}

}  // namespace velmora
