// A repaint of the point cloud asks for the surface every time; the view
// keeps the mesh when nothing it depends on changed. These tests hold that
// to its promise: whatever is kept is what a generation would have written.
#include "fractal/surface_memo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>

#include "fractal/surface.h"

namespace velmora {
namespace {

std::uint64_t meshFingerprint(const ViewState& view) {
    std::uint64_t hash = 1469598103934665603ull;
    for (const MeshArray* array : meshArraysOf(view))
        for (std::size_t idx = 0; idx < view.meshNodeCount; ++idx) {
            std::uint32_t bits;
            std::memcpy(&bits, &(*array)[idx], sizeof bits);
            hash = (hash ^ bits) * 1099511628211ull;
        }
    return hash;
}

struct Change {
    const char* field;
    std::function<void(ViewState&)> apply;
};

// One change per parameter the surface reads, each one that shows in the
// mesh of a small default view.
const Change kChanges[] = {
    {"meshSize", [](ViewState& v) { v.meshSize = 17; }},
    {"magnification", [](ViewState& v) { v.magnification = 2.5; }},
    {"imageWidth", [](ViewState& v) { v.imageWidth = 500; }},
    {"imageHeight", [](ViewState& v) { v.imageHeight = 100; }},
    {"formula", [](ViewState& v) { v.formula = 2; }},
    {"maxIterations", [](ViewState& v) { v.maxIterations = 4; }},
    {"juliaMode", [](ViewState& v) { v.juliaMode = 1; }},
    {"surfacePlotMode", [](ViewState& v) { v.surfaceType = 3, v.surfacePlotMode = 0; }},
    {"cr", [](ViewState& v) { v.juliaMode = 1, v.cr = -0.2; }},
    {"ci", [](ViewState& v) { v.juliaMode = 1, v.ci = 0.6; }},
    {"cj", [](ViewState& v) { v.juliaMode = 1, v.cj = -0.4; }},
    {"ck", [](ViewState& v) { v.ck = 0.3; }},
    {"surfaceType", [](ViewState& v) { v.surfaceType = 1; }},
    {"sFactor01", [](ViewState& v) { v.sFactor01 = 0.5; }},
    {"sFactor02", [](ViewState& v) { v.sFactor02 = 0.1; }},
    {"sFactor03", [](ViewState& v) { v.sFactor03 = 2.0; }},
    {"sFactor04", [](ViewState& v) { v.surfaceType = 3, v.sFactor04 = 0.5; }},
    {"highlightsOnTop", [](ViewState& v) { v.highlightsOnTop = 0; }},
    {"power, kept by the sphere", [](ViewState& v) { v.formula = 0, v.power = 7.0; }},
};

void smallView(ViewState& view) { view.meshSize = 12; }

// The rows above that change one of the surface's inputs (the last one
// changes a working value the sphere keeps).
constexpr std::size_t kInputRows = std::size(kChanges) - 1;

// How many fields an aggregate of plain fields has: the most initialisers it
// takes.
struct AnyField {
    template <typename T>
    operator T() const;
};
template <typename T, typename... Fields>
constexpr std::size_t fieldCount() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return fieldCount<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

// A new input of the surface is a new field of SurfaceInputs, which the memo
// compares whole; each needs its row above.
TEST(SurfaceMemo, EveryInputHasItsRow) {
    EXPECT_EQ(fieldCount<SurfaceInputs>(), kInputRows)
        << "a field of SurfaceInputs has no row in kChanges";
    const ViewState defaults;
    for (std::size_t n = 0; n < kInputRows; ++n) {
        ViewState changed;
        kChanges[n].apply(changed);
        EXPECT_NE(surfaceInputsOf(changed), surfaceInputsOf(defaults)) << kChanges[n].field;
    }
}

// Every change between two requests makes a mesh equal to one made from
// scratch with the changed parameters, and different from the old one.
TEST(SurfaceMemo, EveryParameterTheSurfaceReadsMakesANewMesh) {
    for (const Change& change : kChanges) {
        ViewState kept;
        smallView(kept);
        generateSurface(kept);
        const std::uint64_t before = meshFingerprint(kept);
        change.apply(kept);
        generateSurface(kept);

        ViewState fresh;
        smallView(fresh);
        change.apply(fresh);
        generateSurface(fresh);
        EXPECT_EQ(meshFingerprint(kept), meshFingerprint(fresh)) << change.field;
        EXPECT_NE(meshFingerprint(kept), before) << change.field;
        EXPECT_EQ(kept.surfaceMemo, surfaceMemoOf(kept)) << change.field;
    }
}

// What a kept mesh stands for: generating again from the state a generation
// left writes the same bits into every array and field it touches. Shown
// for the odd cases too (the sphere's kept power, formula 2's walk back, a
// tower, no iterations at all, NaN and −0 parameters).
TEST(SurfaceMemo, GeneratingAgainChangesNothing) {
    const Change kCases[] = {
        {"defaults", [](ViewState&) {}},
        {"sphere", [](ViewState& v) { v.formula = 0; }},
        {"formula 2, no iterations", [](ViewState& v) { v.formula = 2, v.maxIterations = 0; }},
        {"formula 2", [](ViewState& v) { v.formula = 2; }},
        {"tower", [](ViewState& v) { v.surfaceType = 3, v.surfacePlotMode = 1; }},
        {"Julia, ck -0", [](ViewState& v) { v.juliaMode = 1, v.ck = -0.0; }},
        {"NaN factor",
         [](ViewState& v) { v.sFactor03 = std::numeric_limits<double>::quiet_NaN(); }},
        {"unknown formula and type", [](ViewState& v) { v.formula = 7, v.surfaceType = 9; }},
        {"mesh 0", [](ViewState& v) { v.meshSize = 0; }},
    };
    for (const Change& c : kCases) {
        ViewState view;
        smallView(view);
        c.apply(view);
        generateSurface(view);
        const std::vector<std::uint64_t> memo = view.surfaceMemo;
        const std::uint64_t mesh = meshFingerprint(view);
        EXPECT_TRUE(surfaceUnchanged(view)) << c.field;
        view.surfaceMemo.clear();  // forces the generation to run
        generateSurface(view);
        EXPECT_EQ(surfaceMemoOf(view), memo) << c.field;
        EXPECT_EQ(meshFingerprint(view), mesh) << c.field;
    }
}

// Anything else that writes the fields the generation left, or frees the
// mesh, makes the next request generate again.
TEST(SurfaceMemo, TouchedWorkingValuesOrAFreedMeshAreNotKept) {
    ViewState view;
    smallView(view);
    generateSurface(view);
    view.sliceIndex = 3;  // a calculation step
    EXPECT_FALSE(surfaceUnchanged(view));
    generateSurface(view);
    EXPECT_TRUE(surfaceUnchanged(view));
    view.rotX = 5.0f;  // a turn of the view is not the surface's business
    EXPECT_TRUE(surfaceUnchanged(view));
    releaseGeometry(view);
    EXPECT_FALSE(surfaceUnchanged(view));
    EXPECT_TRUE(view.surfaceMemo.empty());
}

}  // namespace
}  // namespace velmora
