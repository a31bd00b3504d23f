#include "mesh/edge_collapser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "tests/mesh/mesh_soundness.h"
#include "tests/mesh/test_meshes.h"

namespace velmora {
namespace {

using testing::Soundness;
using testing::soundnessOf;

// A mesh taken in whole and edited; the result handed back.
struct Editing {
    explicit Editing(const PrintMesh& from) : grid(1.0) {
        for (const Point3f& p : from.positions) mesh.addVertex(p);
        for (const MeshTriangle& t : from.triangles) {
            const EditMesh::Index added = mesh.addTriangle(t[0], t[1], t[2]);
            grid.insert(added, boxOf(mesh.triangle(added)));
        }
        for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v) mesh.markComplete(v);
    }

    std::size_t collapse(CollapseOrder order, const CollapseLimits& limits, std::size_t target) {
        EdgeCollapser collapser(mesh, grid, order, limits);
        for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v) collapser.consider(v);
        return collapser.run(target);
    }

    PrintMesh result() {
        mesh.compact();
        PrintMesh out;
        for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v)
            out.positions.push_back(mesh.position(v));
        for (EditMesh::Index t = 0; t < mesh.triangleSlots(); ++t)
            out.triangles.push_back(mesh.triangleVertices(t));
        return out;
    }

    EditMesh mesh;
    TriangleGrid grid;
};

CollapseLimits generous() {
    CollapseLimits limits;
    limits.maxError = 100.0;
    limits.minNormalCosine = -1.0;
    return limits;
}

// The smallest closed mesh is a tetrahedron: collapses go down to one and
// no further, the mesh closed all the way.
TEST(EdgeCollapser, SimplifiesDownToATetrahedronAndNoFurther) {
    for (const PrintMesh& start : {testing::octahedron(), testing::tetrahedron()}) {
        Editing editing(start);
        editing.collapse(CollapseOrder::leastError, generous(), 0);
        const PrintMesh left = editing.result();
        EXPECT_EQ(4u, left.triangles.size());
        EXPECT_EQ(4u, left.positions.size());
        const Soundness s = soundnessOf(left);
        EXPECT_TRUE(s.closedManifold());
        EXPECT_EQ(0u, s.crossingPairs);
    }
}

// Every vertex left is one the mesh had: collapses merge a vertex into a
// neighbour where it stands.
TEST(EdgeCollapser, KeepsPositionsOfTheMeshItWasGiven) {
    const PrintMesh sphere = testing::icosphere(1.0, 3);
    Editing editing(sphere);
    CollapseLimits limits = generous();
    limits.maxError = 0.05;
    limits.minQuality = 0.1;
    limits.minNormalCosine = 0.5;
    EXPECT_GT(editing.collapse(CollapseOrder::leastError, limits, 200), 0u);
    const PrintMesh left = editing.result();
    EXPECT_GE(left.triangles.size(), 200u);
    EXPECT_LT(left.triangles.size(), sphere.triangles.size() / 2);
    for (const Point3f& p : left.positions)
        EXPECT_NE(sphere.positions.end(),
                  std::find(sphere.positions.begin(), sphere.positions.end(), p));
    const Soundness s = soundnessOf(left);
    EXPECT_TRUE(s.closedManifold());
    EXPECT_EQ(0u, s.crossingPairs);
    EXPECT_EQ(1u, s.components);
    EXPECT_GE(s.worstQuality, 0.1);
    EXPECT_LE(testing::largestDistance(sphere, left, 1.0), 0.05);
}

// The triangles with a corner at a locked vertex, by their corners'
// positions, each starting at its least corner.
std::set<std::array<float, 9>> trianglesAtLocked(const EditMesh& mesh) {
    std::set<std::array<float, 9>> found;
    for (EditMesh::Index t = 0; t < mesh.triangleSlots(); ++t) {
        if (!mesh.triangleAlive(t)) continue;
        const std::array<EditMesh::Index, 3> v = mesh.triangleVertices(t);
        if (!mesh.locked(v[0]) && !mesh.locked(v[1]) && !mesh.locked(v[2])) continue;
        const auto first = std::min_element(v.begin(), v.end()) - v.begin();
        std::array<float, 9> corners{};
        for (int n = 0; n < 3; ++n) {
            const Point3f& p = mesh.position(v[(first + n) % 3]);
            corners[3 * n] = p.x;
            corners[3 * n + 1] = p.y;
            corners[3 * n + 2] = p.z;
        }
        found.insert(corners);
    }
    return found;
}

// Simplifying as far as it goes leaves the triangles at locked vertices as
// they were: none of them moves, and no collapse makes a triangle with a
// corner at one. Merged vertices placed freely stay within their band.
TEST(EdgeCollapser, LeavesTheTrianglesAtLockedVerticesAsTheyWere) {
    CollapseLimits placed = generous();
    placed.maxError = 0.2;
    placed.placeMerged = true;
    placed.band.high = 0.5;
    for (const CollapseLimits& limits : {generous(), placed}) {
        Editing editing(testing::icosphere(1.0, 3));
        for (EditMesh::Index v = 0; v < editing.mesh.vertexSlots(); ++v)
            if (editing.mesh.position(v).y > 0.5f) editing.mesh.lock(v);
        const auto before = trianglesAtLocked(editing.mesh);
        ASSERT_FALSE(before.empty());
        const std::size_t triangles = editing.mesh.liveTriangles();
        EXPECT_GT(editing.collapse(CollapseOrder::leastError, limits, 0), 0u);
        EXPECT_LT(editing.mesh.liveTriangles(), triangles / 2);
        EXPECT_EQ(before, trianglesAtLocked(editing.mesh));
        for (EditMesh::Index v = 0; v < editing.mesh.vertexSlots(); ++v) {
            if (editing.mesh.vertexAlive(v) && !editing.mesh.locked(v)) {
                EXPECT_LE(editing.mesh.position(v).y, 0.5f);
            }
        }
        const Soundness s = soundnessOf(editing.result());
        EXPECT_TRUE(s.closedManifold());
        EXPECT_EQ(0u, s.crossingPairs);
    }
}

// A merged vertex placed where its planes meet moves the surface less than
// one left where it stands: within the same limit fewer triangles stay, the
// mesh stays sound and the surface within the limit both ways.
TEST(EdgeCollapser, PlacedMergesKeepFewerTrianglesWithinTheLimit) {
    const PrintMesh sphere = testing::icosphere(1.0, 4);
    CollapseLimits limits;
    limits.maxError = 0.01;
    limits.minQuality = 0.1;
    limits.minNormalCosine = 0.5;
    Editing kept(sphere);
    kept.collapse(CollapseOrder::leastError, limits, 0);
    limits.placeMerged = true;
    Editing placed(sphere);
    placed.collapse(CollapseOrder::leastError, limits, 0);
    const PrintMesh left = placed.result();
    EXPECT_LT(left.triangles.size(), kept.result().triangles.size());
    EXPECT_TRUE(std::any_of(left.positions.begin(), left.positions.end(), [&](const Point3f& p) {
        return std::find(sphere.positions.begin(), sphere.positions.end(), p) ==
               sphere.positions.end();
    }));
    const Soundness s = soundnessOf(left);
    EXPECT_TRUE(s.closedManifold());
    EXPECT_EQ(0u, s.crossingPairs);
    EXPECT_GE(s.worstQuality, 0.1);
    EXPECT_LE(testing::largestDistance(sphere, left, 1.0), limits.maxError);
    EXPECT_LE(testing::largestDistance(left, sphere, 1.0), limits.maxError);
}

// A triangle of another chunk's, which the collapses may not change, is
// kept clear of as the mesh's own are: without it in the grid the
// simplified surface cuts through it.
TEST(EdgeCollapser, KeepsClearOfFixedTriangles) {
    const PrintMesh sphere = testing::icosphere(1.0, 3);
    // Upright just under the top of the surface, less deep than the limit.
    const std::vector<Triangle3> fixed = {
        {Vector3{0.0, 0.0, 0.99}, Vector3{0.05, 0.0, 0.93}, Vector3{-0.05, 0.0, 0.93}}};
    CollapseLimits limits;
    limits.maxError = 0.2;
    limits.minQuality = 0.1;
    limits.margin = 1e-4;
    const auto crossingsWith = [&](bool listed) {
        Editing editing(sphere);
        if (listed) editing.grid.insertFixed(0, boxOf(fixed[0], limits.margin));
        EdgeCollapser collapser(editing.mesh, editing.grid, CollapseOrder::leastError, limits,
                                &fixed);
        for (EditMesh::Index v = 0; v < editing.mesh.vertexSlots(); ++v) collapser.consider(v);
        collapser.run(0);
        PrintMesh out = editing.result();
        const auto first = static_cast<std::uint32_t>(out.positions.size());
        for (const Vector3& p : fixed[0])
            out.positions.push_back(
                {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)});
        out.triangles.push_back({first, first + 1, first + 2});
        return soundnessOf(out).crossingPairs;
    };
    EXPECT_GT(crossingsWith(false), 0u);
    EXPECT_EQ(0u, crossingsWith(true));
}

// Cleaning takes only short edges: a sphere of even triangles keeps all of
// them, and a sliver's short edge goes.
TEST(EdgeCollapser, CleaningTakesShortEdgesOnly) {
    PrintMesh sphere = testing::icosphere(1.0, 2);
    CollapseLimits limits;
    limits.maxEdge = 0.01;
    {
        Editing editing(sphere);
        EXPECT_EQ(0u, editing.collapse(CollapseOrder::shortestEdge, limits, 0));
    }
    // Move one vertex next to a neighbour: the edge between them is short.
    const MeshTriangle first = sphere.triangles[0];
    const Point3f a = sphere.positions[first[0]], b = sphere.positions[first[1]];
    sphere.positions[first[0]] = {b.x + (a.x - b.x) * 0.001f, b.y + (a.y - b.y) * 0.001f,
                                  b.z + (a.z - b.z) * 0.001f};
    Editing editing(sphere);
    EXPECT_EQ(1u, editing.collapse(CollapseOrder::shortestEdge, limits, 0));
    const PrintMesh left = editing.result();
    EXPECT_EQ(sphere.triangles.size() - 2, left.triangles.size());
    EXPECT_TRUE(soundnessOf(left).closedManifold());
    EXPECT_GT(soundnessOf(left).shortestEdge, 0.01);
}

// The area of the mesh's triangles lying wholly in the plane z = height.
double flatArea(const PrintMesh& mesh, float height) {
    double area = 0.0;
    for (const MeshTriangle& t : mesh.triangles) {
        const Point3f &a = mesh.positions[t[0]], &b = mesh.positions[t[1]],
                      &c = mesh.positions[t[2]];
        if (a.z == height && b.z == height && c.z == height)
            area += length(areaNormal({toVector3(a), toVector3(b), toVector3(c)})) / 2.0;
    }
    return area;
}

// A vertex of the flat base is merged only into another one of the base, so
// the base keeps its extent while the rest is simplified.
TEST(EdgeCollapser, TheFlatBaseKeepsItsExtent) {
    PrintMesh sphere = testing::icosphere(1.0, 3);
    const float height = -0.5f;
    for (Point3f& p : sphere.positions) p.z = std::max(p.z, height);
    const double before = flatArea(sphere, height);
    ASSERT_GT(before, 0.5);
    EditMesh mesh;
    TriangleGrid grid(1.0);
    for (const Point3f& p : sphere.positions) mesh.addVertex(p, p.z == height);
    for (const MeshTriangle& t : sphere.triangles) {
        const EditMesh::Index added = mesh.addTriangle(t[0], t[1], t[2]);
        grid.insert(added, boxOf(mesh.triangle(added)));
    }
    for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v) mesh.markComplete(v);
    CollapseLimits limits = generous();
    limits.maxError = 0.2;
    EdgeCollapser collapser(mesh, grid, CollapseOrder::leastError, limits);
    for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v) collapser.consider(v);
    collapser.run(0);
    mesh.compact();
    PrintMesh left;
    for (EditMesh::Index v = 0; v < mesh.vertexSlots(); ++v)
        left.positions.push_back(mesh.position(v));
    for (EditMesh::Index t = 0; t < mesh.triangleSlots(); ++t)
        left.triangles.push_back(mesh.triangleVertices(t));
    ASSERT_LT(left.triangles.size(), sphere.triangles.size() / 4);
    EXPECT_NEAR(before, flatArea(left, height), 0.05 * before);
    EXPECT_TRUE(soundnessOf(left).closedManifold());
}

}  // namespace
}  // namespace velmora
