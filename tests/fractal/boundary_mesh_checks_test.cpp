// The checks around the boundary mesh: which windows floats can carry, and
// that the lattice's classification stays within its slice on any window.
#include "fractal/boundary_mesh_checks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "fractal/boundary_lattice.h"

namespace velmora {
namespace {

constexpr double kNan = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct WindowCase {
    double magnification;
    int size;
    bool fits;
};

// At the default picture size a lattice step is about 3.9 / (magnification
// × N): the mesh needs its 256th part to be a normal float (above 1.2e-38)
// and the window's corners to stay below half the largest float (1.7e38).
TEST(BoundaryWindow, PassesWhatFloatsCanCarry) {
    const WindowCase cases[] = {
        {1.2, 40, true},   {1e30, 40, true},       {1e-30, 40, true},       {1e33, 400, true},
        {1e-37, 4, true},  {1e34, 400, false},     {1e44, 40, false},       {1e300, 40, false},
        {0.0, 40, false},  {1e-40, 40, false},     {1e-300, 40, false},     {-1.2, 40, false},
        {kNan, 40, false}, {kInfinity, 40, false}, {-kInfinity, 40, false},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.magnification << " at " << c.size);
        ViewParameters parameters;
        parameters.magnification = c.magnification;
        const Status fits = checkBoundaryWindow(boundaryLatticeOf(parameters, c.size));
        EXPECT_EQ(c.fits, fits.ok()) << fits.error();
        if (!fits) {
            EXPECT_TRUE(fits.error().starts_with(
                "The boundary mesh's window is too small or too large for float coordinates "
                "(lattice step "))
                << fits.error();
        }
    }
}

TEST(BoundaryWindow, TheRefusalNamesTheStep) {
    ViewParameters parameters;
    parameters.magnification = 0;
    EXPECT_EQ(
        "The boundary mesh's window is too small or too large for float coordinates "
        "(lattice step inf); a positive magnification nearer 1 gives one that fits.",
        checkBoundaryWindow(boundaryLatticeOf(parameters, 8)).error());
}

// Whatever the window, the vectorised classification writes only its slice
// (the sample index of a stored point was once rounded from NaN or infinity
// and the fill ran far outside it).
TEST(BoundaryWindow, ClassificationStaysInItsSliceOnAnyWindow) {
    for (const double magnification : {0.0, 1e-40, 1e-300, 1e44, 1e300, kNan, kInfinity, -1.2}) {
        SCOPED_TRACE(magnification);
        ViewParameters parameters;
        parameters.magnification = magnification;
        const BoundaryLattice lattice = boundaryLatticeOf(parameters, 8);
        std::vector<std::uint8_t> inside;
        for (std::int64_t i = 0; i <= lattice.size; ++i) {
            classifyLatticeSlice(lattice, i, inside);
            ASSERT_EQ(81u, inside.size());
            for (const std::uint8_t sample : inside) ASSERT_LE(sample, 1);
        }
    }
}

TEST(BoundaryMeshNotEmpty, SaysAnEmptyMesh) {
    BoundaryMeshFigures figures;
    EXPECT_EQ(
        "The boundary mesh \"out.stl\" is empty: no sample of its lattice is inside the "
        "set; a larger lattice size may find some.",
        checkBoundaryMeshNotEmpty(figures, "out.stl").error());
    figures.triangles = 1;
    EXPECT_TRUE(checkBoundaryMeshNotEmpty(figures, "out.stl"));
}

}  // namespace
}  // namespace velmora
