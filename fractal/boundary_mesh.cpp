#include "fractal/boundary_mesh.h"

#include <algorithm>
#include <array>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fractal/geometry_memory.h"
#include "fractal/worker_pool.h"

namespace velmora {

namespace {

// Corner c of a cube sits at offset ((c >> 2) & 1, (c >> 1) & 1, c & 1)
// in (x, y, z). The six tetrahedra run 0 → one axis → two axes → 7, one per
// order of the axes; every edge then goes from a lower corner to a higher
// one, so it is named by its lower sample and its offset (1 … 7).
constexpr std::array<std::array<int, 4>, 6> kTetrahedra{
    {{0, 4, 6, 7}, {0, 4, 5, 7}, {0, 2, 6, 7}, {0, 2, 3, 7}, {0, 1, 5, 7}, {0, 1, 3, 7}}};

// Larger lattices would number more vertices than 32 bits hold.
constexpr int kLargestBoundaryMeshSize = 30000;

constexpr std::uint32_t kNoVertex = std::numeric_limits<std::uint32_t>::max();

// Every slice as the lattice's classification decides it.
class ClassifiedSlices : public BoundarySliceSource {
public:
    explicit ClassifiedSlices(const BoundaryLattice& lattice) : lattice_(lattice) {}
    void slice(std::int64_t i, std::vector<std::uint8_t>& inside) override {
        classifyLatticeSlice(lattice_, i, inside);
    }

private:
    const BoundaryLattice& lattice_;
};

struct Vec3 {
    double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A vertex numbered but not yet placed: the ends of its edge.
struct PendingVertex {
    Vec3 inner, outer;
};

// A triangle waiting for its corners, with the direction it must face.
struct PendingTriangle {
    std::array<std::uint32_t, 3> corners;
    Vec3 outwards;
};

// Lattice samples are padded with an outside layer: padded index p holds
// sample p − 1, from −1 to N + 1.
class MeshBuilder {
public:
    MeshBuilder(const BoundaryLattice& lattice, BoundarySliceSource& slices, BoundaryMeshSink& sink)
        : lattice_(lattice),
          source_(slices),
          sink_(sink),
          width_(lattice.samples() + 2),
          slices_{std::vector<std::uint8_t>(width_ * width_),
                  std::vector<std::uint8_t>(width_ * width_)},
          planeVertices_{std::vector<std::uint32_t>(3 * width_ * width_, kNoVertex),
                         std::vector<std::uint32_t>(3 * width_ * width_, kNoVertex)},
          crossVertices_(4 * width_ * width_, kNoVertex) {}

    std::optional<BoundaryMeshFigures> build(const BoundaryProgress& progress) {
        const std::int64_t n = lattice_.size;
        loadSlice(-1, slices_[0]);
        for (std::int64_t i = -1; i <= n; ++i) {
            loadSlice(i + 1, slices_[1]);
            slabX_ = i;
            forgetVerticesBeforeLastSlab();
            buildSlab();
            finishSlab();
            std::swap(slices_[0], slices_[1]);
            std::swap(planeVertices_[0], planeVertices_[1]);
            std::fill(planeVertices_[1].begin(), planeVertices_[1].end(), kNoVertex);
            std::fill(crossVertices_.begin(), crossVertices_.end(), kNoVertex);
            if (progress && !progress(static_cast<double>(i + 2) / static_cast<double>(n + 2)))
                return std::nullopt;
        }
        figures_.volume /= 6.0;
        return figures_;
    }

private:
    void loadSlice(std::int64_t i, std::vector<std::uint8_t>& padded) {
        std::fill(padded.begin(), padded.end(), std::uint8_t{0});
        if (i < 0 || i > lattice_.size) return;
        source_.slice(i, inside_);
        const std::int64_t n = lattice_.samples();
        for (std::int64_t j = 0; j < n; ++j)
            std::copy_n(inside_.begin() + j * n, n, padded.begin() + (j + 1) * width_ + 1);
    }

    bool cornerInside(std::int64_t j, std::int64_t k, int corner) const {
        const auto& slice = slices_[(corner >> 2) & 1];
        return slice[(j + ((corner >> 1) & 1)) * width_ + k + (corner & 1)] != 0;
    }

    // Most cubes have all eight corners alike; a row's cubes are sorted out
    // in one pass over its four rows of samples first.
    void buildSlab() {
        mixed_.resize(static_cast<std::size_t>(width_));
        for (std::int64_t j = 0; j + 1 < width_; ++j) {
            const std::uint8_t* rows[4] = {&slices_[0][j * width_], &slices_[0][(j + 1) * width_],
                                           &slices_[1][j * width_], &slices_[1][(j + 1) * width_]};
            for (std::int64_t k = 0; k + 1 < width_; ++k) {
                std::uint8_t any = 0, all = 1;
                for (const std::uint8_t* row : rows) {
                    any |= row[k] | row[k + 1];
                    all &= row[k] & row[k + 1];
                }
                mixed_[k] = any & ~all;
            }
            for (std::int64_t k = 0; k + 1 < width_; ++k)
                if (mixed_[k] != 0) buildCube(j, k);
        }
    }

    void buildCube(std::int64_t j, std::int64_t k) {
        std::array<bool, 8> inside{};
        int count = 0;
        for (int c = 0; c < 8; ++c) count += inside[c] = cornerInside(j, k, c);
        if (count == 0 || count == 8) return;
        for (const auto& tetrahedron : kTetrahedra) buildTetrahedron(j, k, tetrahedron, inside);
    }

    void buildTetrahedron(std::int64_t j, std::int64_t k, const std::array<int, 4>& corners,
                          const std::array<bool, 8>& inside) {
        std::array<int, 4> in{}, out{};
        int ins = 0, outs = 0;
        for (int c : corners) inside[c] ? in[ins++] = c : out[outs++] = c;
        if (ins == 0 || outs == 0) return;
        if (ins == 1 || outs == 1) {
            const int lone = ins == 1 ? in[0] : out[0];
            const auto& others = ins == 1 ? out : in;
            emitTriangle(j, k,
                         {edgeVertex(j, k, lone, others[0]), edgeVertex(j, k, lone, others[1]),
                          edgeVertex(j, k, lone, others[2])},
                         in, ins, out, outs);
            return;
        }
        const std::uint32_t ac = edgeVertex(j, k, in[0], out[0]);
        const std::uint32_t ad = edgeVertex(j, k, in[0], out[1]);
        const std::uint32_t bd = edgeVertex(j, k, in[1], out[1]);
        const std::uint32_t bc = edgeVertex(j, k, in[1], out[0]);
        emitTriangle(j, k, {ac, ad, bd}, in, ins, out, outs);
        emitTriangle(j, k, {ac, bd, bc}, in, ins, out, outs);
    }

    // The sample position of a cube corner (padded indices).
    Vec3 cornerPosition(std::int64_t j, std::int64_t k, int corner) const {
        return {static_cast<double>(lattice_.x(slabX_ + ((corner >> 2) & 1))),
                static_cast<double>(lattice_.y(j - 1 + ((corner >> 1) & 1))),
                lattice_.z(k - 1 + (corner & 1))};
    }

    // Keeps the triangle with the direction from its tetrahedron's inside
    // corners towards its outside ones; it is faced once its corners are
    // placed.
    void emitTriangle(std::int64_t j, std::int64_t k, std::array<std::uint32_t, 3> v,
                      const std::array<int, 4>& in, int ins, const std::array<int, 4>& out,
                      int outs) {
        Vec3 inSum{0, 0, 0}, outSum{0, 0, 0};
        for (int n = 0; n < ins; ++n) {
            const Vec3 p = cornerPosition(j, k, in[n]);
            inSum = {inSum.x + p.x / ins, inSum.y + p.y / ins, inSum.z + p.z / ins};
        }
        for (int n = 0; n < outs; ++n) {
            const Vec3 p = cornerPosition(j, k, out[n]);
            outSum = {outSum.x + p.x / outs, outSum.y + p.y / outs, outSum.z + p.z / outs};
        }
        pendingTriangles_.push_back({v, outSum - inSum});
    }

    // Places the slab's new vertices on worker threads, then hands out the
    // vertices and the triangles, each facing outwards.
    void finishSlab() {
        const std::size_t first = recent_.size();
        recent_.resize(first + pendingVertices_.size());
        constexpr std::size_t kVerticesPerTask = 256;
        runTasks((pendingVertices_.size() + kVerticesPerTask - 1) / kVerticesPerTask,
                 [&](std::size_t task) {
                     const std::size_t end =
                         std::min(pendingVertices_.size(), (task + 1) * kVerticesPerTask);
                     for (std::size_t n = task * kVerticesPerTask; n < end; ++n)
                         recent_[first + n] = bisect(pendingVertices_[n]);
                 });
        for (std::size_t n = first; n < recent_.size(); ++n) sink_.vertex(recent_[n]);
        for (PendingTriangle& triangle : pendingTriangles_) faceAndEmit(triangle);
        pendingVertices_.clear();
        pendingTriangles_.clear();
    }

    void faceAndEmit(PendingTriangle& triangle) {
        std::array<std::uint32_t, 3>& v = triangle.corners;
        const Vec3 p0 = position(v[0]), p1 = position(v[1]), p2 = position(v[2]);
        if (dot(cross(p1 - p0, p2 - p0), triangle.outwards) < 0) {
            std::swap(v[1], v[2]);
            figures_.volume += dot(p0, cross(p2, p1));
        } else {
            figures_.volume += dot(p0, cross(p1, p2));
        }
        sink_.triangle(v, {point(v[0]), point(v[1]), point(v[2])});
        ++figures_.triangles;
    }

    const Point3f& point(std::uint32_t vertex) const { return recent_[vertex - recentBase_]; }

    Vec3 position(std::uint32_t vertex) const {
        const Point3f& p = point(vertex);
        return {p.x, p.y, p.z};
    }

    // The vertex of the edge between corners a and b (one inside, one out),
    // made on first use.
    std::uint32_t edgeVertex(std::int64_t j, std::int64_t k, int a, int b) {
        if (a > b) std::swap(a, b);
        const int offset = a ^ b;
        const std::int64_t sample = (j + ((a >> 1) & 1)) * width_ + k + (a & 1);
        std::uint32_t& slot = (offset & 4) != 0
                                  ? crossVertices_[sample * 4 + (offset & 3)]
                                  : planeVertices_[(a >> 2) & 1][sample * 3 + offset - 1];
        if (slot == kNoVertex) slot = makeVertex(j, k, a, b);
        return slot;
    }

    bool insideWindow(const Vec3& p) const {
        const Vec3 low{lattice_.x(0), lattice_.y(0), lattice_.z(0)};
        const Vec3 high{lattice_.x(lattice_.size), lattice_.y(lattice_.size),
                        lattice_.z(lattice_.size)};
        return p.x >= low.x && p.x <= high.x && p.y >= low.y && p.y <= high.y && p.z >= low.z &&
               p.z <= high.z;
    }

    // Numbers the edge's vertex; it is placed when the slab is finished.
    std::uint32_t makeVertex(std::int64_t j, std::int64_t k, int a, int b) {
        Vec3 inner = cornerPosition(j, k, a), outer = cornerPosition(j, k, b);
        if (!cornerInside(j, k, a)) std::swap(inner, outer);
        if (figures_.vertices >= kNoVertex) throw std::length_error("too many mesh vertices");
        pendingVertices_.push_back({inner, outer});
        return static_cast<std::uint32_t>(figures_.vertices++);
    }

    // The boundary between the edge's inside and outside end, by bisection.
    Point3f bisect(PendingVertex edge) const {
        Vec3& inner = edge.inner;
        Vec3& outer = edge.outer;
        for (int n = 0; n < kBoundaryBisections; ++n) {
            const Vec3 middle{(inner.x + outer.x) * 0.5, (inner.y + outer.y) * 0.5,
                              (inner.z + outer.z) * 0.5};
            const bool in =
                insideWindow(middle) && insideAt(lattice_.iteration, middle.x, middle.y, middle.z);
            (in ? inner : outer) = middle;
        }
        return {static_cast<float>((inner.x + outer.x) * 0.5),
                static_cast<float>((inner.y + outer.y) * 0.5),
                static_cast<float>((inner.z + outer.z) * 0.5)};
    }

    // A slab refers only to vertices made in it and in the slab before.
    void forgetVerticesBeforeLastSlab() {
        recent_.erase(recent_.begin(), recent_.begin() + (lastSlabStart_ - recentBase_));
        recentBase_ = lastSlabStart_;
        lastSlabStart_ = figures_.vertices;
    }

    const BoundaryLattice& lattice_;
    BoundarySliceSource& source_;
    BoundaryMeshSink& sink_;
    std::int64_t width_;
    std::array<std::vector<std::uint8_t>, 2> slices_;
    std::array<std::vector<std::uint32_t>, 2> planeVertices_;
    std::vector<std::uint32_t> crossVertices_;
    std::vector<std::uint8_t> inside_;
    std::vector<std::uint8_t> mixed_;
    std::int64_t slabX_ = -1;
    std::vector<Point3f> recent_;
    std::vector<PendingVertex> pendingVertices_;
    std::vector<PendingTriangle> pendingTriangles_;
    std::uint64_t recentBase_ = 0;
    std::uint64_t lastSlabStart_ = 0;
    BoundaryMeshFigures figures_;
};

}  // namespace

std::uint64_t boundaryMeshWorkingBytes(int size) {
    if (size < 0) return 0;
    // Per padded sample of a slice: two classified slices and the kernel's
    // slice, seven vertex numbers, and room for the positions of the
    // vertices of two slabs (about two per surface cell at most).
    const std::uint64_t width = static_cast<std::uint64_t>(size) + 3;
    constexpr std::uint64_t kBytesPerSample = 3 + 7 * 4 + 2 * 2 * sizeof(Point3f);
    return width * width * kBytesPerSample;
}

Status checkBoundaryLatticeSize(int size) {
    if (size < 2) return fail("Boundary mesh size must be at least 2.");
    const std::uint64_t needed = boundaryMeshWorkingBytes(size);
    const std::uint64_t budget = meshMemoryBudget();
    if (size <= kLargestBoundaryMeshSize && needed <= budget) return {};
    constexpr std::uint64_t kMiB = 1024 * 1024;
    return fail("Boundary mesh size " + std::to_string(size) + " needs " +
                std::to_string((needed + kMiB - 1) / kMiB) + " MiB, more than the " +
                std::to_string(budget / kMiB) + " MiB this computer can give it.");
}

std::optional<BoundaryMeshFigures> buildBoundaryMesh(const BoundaryLattice& lattice,
                                                     BoundarySliceSource& slices,
                                                     BoundaryMeshSink& sink,
                                                     const BoundaryProgress& progress) {
    MeshBuilder builder(lattice, slices, sink);
    return builder.build(progress);
}

std::optional<BoundaryMeshFigures> buildBoundaryMesh(const BoundaryLattice& lattice,
                                                     BoundaryMeshSink& sink,
                                                     const BoundaryProgress& progress) {
    ClassifiedSlices slices(lattice);
    return buildBoundaryMesh(lattice, slices, sink, progress);
}

}  // namespace velmora
