/*
 * Checks the boundary mesh as a geometric object. buildBoundaryMesh streams vertices and triangles
 * into a collecting sink, and the helpers then measure the result: its volume from the triangles,
 * its closedness and orientation from the edges, and its distance to given points. The tests apply
 * these to the default fractal, to a window that is inside throughout, and to a sphere whose
 * radius is known exactly. Others compare the mesh with the points of the scan, the lattice slices
 * of the kernel with the scalar ones, and stop a build halfway.
 */
#include "mesh/boundary_mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numbers>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "fractal/calculation.h"
#include "fractal/sampling.h"
#include "kernels/classify_kernel.h"
#include "mesh/boundary_lattice.h"

namespace velmora {
namespace {

// Keeps the stream and checks it on arrival: a triangle may name only vertices already delivered,
// and the positions passed with it must be those of its corners. A failed ASSERT leaves only the
// triangle method, so that triangle is not stored but the build goes on.
struct CollectedMesh : BoundaryMeshSink {
    std::vector<Point3f> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    void vertex(const Point3f& p) override { vertices.push_back(p); }
    void triangle(const std::array<std::uint32_t, 3>& corners,
                  const std::array<Point3f, 3>& positions) override {
        for (int n = 0; n < 3; ++n) {
            ASSERT_LT(corners[n], vertices.size());
            ASSERT_EQ(positions[n], vertices[corners[n]]);
        }
        triangles.push_back(corners);
    }
};

// If the build gives no result, the test is marked as failed, figures stays untouched and the mesh
// holds what had arrived by then.
CollectedMesh meshOf(const BoundaryLattice& lattice, BoundaryMeshFigures* figures = nullptr) {
    CollectedMesh mesh;
    const auto result = buildBoundaryMesh(lattice, mesh);
    EXPECT_TRUE(result.has_value());
    if (figures != nullptr && result) *figures = *result;
    return mesh;
}

// The Julia sphere of formula 0: inside where x² + y² + z² + ck² < Σ|c|.
ViewParameters sphereParameters() {
    // With these constants Σ|c| is 0.5 + 0.3 + 0.1 + 0.2 = 1.1 and ck² is 0.04, so the squared
    // radius is 1.06.
    ViewParameters p;
    p.formula = 0;
    p.juliaMode = 1;
    p.cr = 0.5;
    p.ci = -0.3;
    p.cj = 0.1;
    p.ck = 0.2;
    return p;
}

// The square root of 1.06, about 1.03. It repeats the constants of sphereParameters, so the two
// must change together.
double sphereRadius() { return std::sqrt(0.5 + 0.3 + 0.1 + 0.2 - 0.2 * 0.2); }

// The full spacing, taken from the coarser of x and y, so that tolerances built on it hold for
// both axes.
double latticeStep(const BoundaryLattice& lattice) {
    return 2 * std::max(lattice.halfStepX, lattice.halfStepY);
}

// Widens the float coordinates to double, so the products and differences formed from them are not
// rounded to float.
std::array<double, 3> at(const CollectedMesh& mesh, std::uint32_t v) {
    const Point3f& p = mesh.vertices[v];
    return {p.x, p.y, p.z};
}

// Adds up a · (b × c), six times the signed volume of the tetrahedron between the origin and each
// triangle. The triangle (1,0,0), (0,1,0), (0,0,1) adds 1, hence a volume of 1/6. The sum is the
// enclosed volume only for a closed mesh, and is positive when the triangles run counterclockwise
// seen from outside.
double signedVolume(const CollectedMesh& mesh) {
    double sum = 0;
    for (const auto& t : mesh.triangles) {
        const auto a = at(mesh, t[0]), b = at(mesh, t[1]), c = at(mesh, t[2]);
        sum += a[0] * (b[1] * c[2] - b[2] * c[1]) + a[1] * (b[2] * c[0] - b[0] * c[2]) +
               a[2] * (b[0] * c[1] - b[1] * c[0]);
    }
    return sum / 6;
}

// Every directed edge once and its reverse once (closed, edge-manifold,
// consistently oriented); around every vertex one single fan (vertex-
// manifold); no triangle with repeated or coinciding corners.
void expectClosedOrientedManifold(const CollectedMesh& mesh) {
    // Triangle (0, 1, 2) enters the edges 0-1, 1-2 and 2-0 here, and in links gives vertex 0 the
    // pair 1 to 2, its opposite edge.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> directed;
    std::vector<std::vector<std::pair<std::uint32_t, std::uint32_t>>> links(mesh.vertices.size());
    for (const auto& t : mesh.triangles) {
        for (int n = 0; n < 3; ++n) {
            ++directed[{t[n], t[(n + 1) % 3]}];
            links[t[n]].push_back({t[(n + 1) % 3], t[(n + 2) % 3]});
        }
        const auto a = at(mesh, t[0]), b = at(mesh, t[1]), c = at(mesh, t[2]);
        const std::array<double, 3> u{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const std::array<double, 3> v{c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        // The length of the cross product, twice the area. It is zero for coinciding corners and
        // also for three corners on one line.
        const double area2 = std::hypot(u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                                        u[0] * v[1] - u[1] * v[0]);
        // ASSERT returns from this helper only; the calling test goes on with its next statement.
        ASSERT_GT(area2, 0.0) << "degenerate triangle";
    }
    for (const auto& [edge, count] : directed) {
        // A second use of the same direction means that two neighbours are wound against each
        // other or that more than two triangles share the edge.
        ASSERT_EQ(count, 1) << "edge " << edge.first << "-" << edge.second;
        ASSERT_EQ(directed.count({edge.second, edge.first}), 1u)
            << "open edge " << edge.first << "-" << edge.second;
    }
    for (std::size_t v = 0; v < links.size(); ++v) {
        const auto& link = links[v];
        // A closed fan needs three triangles. A vertex that no triangle uses has an empty link and
        // fails here too.
        ASSERT_GE(link.size(), 3u) << "vertex " << v;
        // No entry overwrites another: each pair starts with an edge leaving v, and those were
        // just shown to occur once. As their reverses exist too, every lookup in the walk below
        // finds its key.
        std::unordered_map<std::uint32_t, std::uint32_t> next;
        for (const auto& [from, to] : link) next[from] = to;
        std::size_t walked = 0;
        std::uint32_t at = link.front().first;
        // Follows the opposite edges round the vertex until the first one returns. Two fans of
        // three triangles touching at v make a link of 6, but the walk is back after 3. The bound
        // on walked keeps the loop finite in any case.
        do {
            at = next.at(at);
            ++walked;
        } while (at != link.front().first && walked <= link.size());
        ASSERT_EQ(walked, link.size()) << "vertex " << v << " has more than one fan";
    }
}

TEST(BoundaryLattice, KernelSlicesMatchTheScalarClassification) {
    // The first entry keeps the default parameters.
    ViewParameters twoFormulas[2];
    twoFormulas[1].formula = 2;
    twoFormulas[1].ck = 0.05;
    for (const ViewParameters& parameters : twoFormulas) {
        const BoundaryLattice lattice = boundaryLatticeOf(parameters, 41);
        // A lattice of size 41 has samples 0 to 41, so this takes both outer slices and two
        // between them.
        for (std::int64_t i : {0, 13, 20, 41}) {
            std::vector<std::uint8_t> kernel, scalar;
            classifyLatticeSlice(lattice, i, kernel);
            classifyLatticeSliceScalar(lattice, i, scalar);
            EXPECT_EQ(kernel, scalar) << "formula " << parameters.formula << " slice " << i;
        }
    }
}

TEST(BoundaryMesh, TheDefaultFractalIsClosedOrientedAndManifold) {
    BoundaryMeshFigures figures;
    const CollectedMesh mesh = meshOf(boundaryLatticeOf(ViewParameters{}, 40), &figures);
    // An empty mesh would pass the manifold check, which only loops over what is there.
    ASSERT_GT(mesh.triangles.size(), 1000u);
    EXPECT_EQ(figures.triangles, mesh.triangles.size());
    EXPECT_EQ(figures.vertices, mesh.vertices.size());
    EXPECT_NEAR(figures.volume, signedVolume(mesh), 1e-9);
    EXPECT_GT(figures.volume, 0.0) << "normals point in";
    expectClosedOrientedManifold(mesh);
}

TEST(BoundaryMesh, AFullWindowIsClosedAtItsFaces) {
    ViewParameters everything;
    everything.maxIterations = 0;  // every sample reaches the limit
    const BoundaryLattice lattice = boundaryLatticeOf(everything, 6);
    BoundaryMeshFigures figures;
    const CollectedMesh mesh = meshOf(lattice, &figures);
    expectClosedOrientedManifold(mesh);
    // The box spans the outermost samples. One percent leaves no room for a surface half a step
    // outside them: 6 steps would become 7 along each axis, and (7/6)³ is about 1.59.
    const double box = (lattice.x(6) - lattice.x(0)) * (lattice.y(6) - lattice.y(0)) *
                       (lattice.z(6) - lattice.z(0));
    EXPECT_NEAR(figures.volume, box, box * 0.01);
}

TEST(BoundaryMesh, TheJuliaSphereIsItsBallMoreCloselyAsTheLatticeGrows) {
    const double radius = sphereRadius();
    const double ball = 4.0 / 3.0 * std::numbers::pi * radius * radius * radius;
    for (int size : {12, 24, 48}) {
        SCOPED_TRACE(size);
        const BoundaryLattice lattice = boundaryLatticeOf(sphereParameters(), size);
        const double step = latticeStep(lattice);
        BoundaryMeshFigures figures;
        const CollectedMesh mesh = meshOf(lattice, &figures);
        expectClosedOrientedManifold(mesh);
        // The allowed error falls with the square of the step: 1.5 percent of the ball at a step
        // of a tenth of the radius, a quarter of that at half the step.
        EXPECT_NEAR(figures.volume, ball, ball * 1.5 * (step / radius) * (step / radius));
        for (const Point3f& p : mesh.vertices)
            ASSERT_NEAR(std::hypot(double(p.x), double(p.y), double(p.z)), radius,
                        std::sqrt(3.0) * step / 256 + 1e-6);
    }
}

using Vec = std::array<double, 3>;

Vec minus(const Vec& a, const Vec& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dotOf(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
// The point a + t·d: a itself at t = 0, and the far end of the edge at t = 1 when d is an edge
// from a.
Vec along(const Vec& a, const Vec& d, double t) {
    return {a[0] + t * d[0], a[1] + t * d[1], a[2] + t * d[2]};
}

// Distance from p to the triangle abc (closest point by Voronoi regions).
double distanceToTriangle(const Vec& p, const Vec& a, const Vec& b, const Vec& c) {
    const Vec ab = minus(b, a), ac = minus(c, a), ap = minus(p, a);
    const double d1 = dotOf(ab, ap), d2 = dotOf(ac, ap);
    Vec closest;
    const Vec bp = minus(p, b), cp = minus(p, c);
    const double d3 = dotOf(ab, bp), d4 = dotOf(ac, bp), d5 = dotOf(ab, cp), d6 = dotOf(ac, cp);
    // Unscaled weights of the corners c, b and a for p projected onto the plane. For a = (0,0,0),
    // b = (1,0,0), c = (0,1,0) and p = (0.25, 0.25, 2) they are 0.25, 0.25 and 0.5, giving the
    // closest point (0.25, 0.25, 0) and the distance 2.
    const double vc = d1 * d4 - d3 * d2, vb = d5 * d2 - d1 * d6, va = d3 * d6 - d5 * d4;
    // Corners are tried first, then edges, and the inside is what remains. On edge ab the divisor
    // d1 - d3 is the squared length of ab, so the quotient runs from 0 at a to 1 at b.
    if (d1 <= 0 && d2 <= 0)
        closest = a;
    else if (d3 >= 0 && d4 <= d3)
        closest = b;
    else if (d6 >= 0 && d5 <= d6)
        closest = c;
    else if (vc <= 0 && d1 >= 0 && d3 <= 0)
        closest = along(a, ab, d1 / (d1 - d3));
    else if (vb <= 0 && d2 >= 0 && d6 <= 0)
        closest = along(a, ac, d2 / (d2 - d6));
    else if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0)
        closest = along(b, minus(c, b), (d4 - d3) / ((d4 - d3) + (d5 - d6)));
    else {
        // Equals the squared length of ab × ac, so it is above zero for a triangle that has an
        // area.
        const double denominator = va + vb + vc;
        closest = along(along(a, ab, vb / denominator), ac, vc / denominator);
    }
    const Vec d = minus(p, closest);
    return std::sqrt(dotOf(d, d));
}

TEST(BoundaryMesh, EveryPointOfTheScanLiesWithinTwoStepsOfTheMesh) {
    ViewState view;
    setupGridFrame(view);
    startQuaternionCalculation(view);
    while (view.isCalculating) advanceScan(view);
    // Without points the loop below would check nothing and pass.
    ASSERT_GT(view.vertices->size(), 100u);

    const BoundaryLattice lattice = boundaryLatticeOf(view, 80);
    const CollectedMesh mesh = meshOf(lattice);
    const double step = latticeStep(lattice);
    // Two lattice steps; a line entering the set stores the position of its
    // next sample, one scan sample (two lattice steps along the line) past
    // the first inside one, so entering points may lie that much further.
    const double reach = 2 * step + 2 * (2 * lattice.halfStepY);
    // Triangles binned by the lattice cell of their first corner; every
    // corner lies within one cell diagonal of it.
    auto cell = [step](double v) { return static_cast<int>(std::floor(v / step)); };
    // Cells are numbered with floor, which keeps -0.5 and 0.5 apart; a plain cast to int would put
    // both in cell 0.
    std::map<std::tuple<int, int, int>, std::vector<std::size_t>> bins;
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const Point3f& p = mesh.vertices[mesh.triangles[t][0]];
        bins[{cell(p.x), cell(p.y), cell(p.z)}].push_back(t);
    }
    for (const Point3f& point : *view.vertices) {
        const Vec p{point.x, point.y, point.z};
        // Stays infinite when no triangle is found nearby, which fails the assertion below.
        double nearest = INFINITY;
        // Looks through 7 × 7 × 7 cells around the point instead of all triangles. A triangle left
        // out can only make nearest larger, so the shortcut never lets a distant point pass.
        for (int dx = -3; dx <= 3; ++dx)
            for (int dy = -3; dy <= 3; ++dy)
                for (int dz = -3; dz <= 3; ++dz) {
                    const auto found =
                        bins.find({cell(p[0]) + dx, cell(p[1]) + dy, cell(p[2]) + dz});
                    if (found == bins.end()) continue;
                    for (std::size_t t : found->second) {
                        const auto& tri = mesh.triangles[t];
                        nearest = std::min(nearest,
                                           distanceToTriangle(p, at(mesh, tri[0]), at(mesh, tri[1]),
                                                              at(mesh, tri[2])));
                    }
                }
        ASSERT_LE(nearest, reach) << point.x << " " << point.y << " " << point.z;
    }
}

TEST(BoundaryMesh, CancellingStopsAtTheNextSlab) {
    CollectedMesh mesh;
    // The callback returns true on calls 1 and 2 and false on call 3. A count of exactly 3
    // therefore shows that the build asked no more after the refusal.
    int calls = 0;
    const auto result = buildBoundaryMesh(boundaryLatticeOf(ViewParameters{}, 30), mesh,
                                          [&calls](double) { return ++calls < 3; });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(calls, 3);
}

}  // namespace
}  // namespace velmora
