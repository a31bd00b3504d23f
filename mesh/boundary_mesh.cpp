#include "mesh/boundary_mesh.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "fractal/geometry_memory.h"
#include "fractal/worker_pool.h"
#include "mesh/cube_cases.h"
#include "mesh/sparse_slices.h"

namespace velmora {

namespace {

// Larger lattices would number more vertices than 32 bits hold.
constexpr int kLargestBoundaryMeshSize = 30000;

// The most vertices: a slot holds a vertex's number plus one.
constexpr std::uint32_t kMostVertices = std::numeric_limits<std::uint32_t>::max();

// The vertex slots of a plane's edges: a vertex's number plus one, 0 for
// none. They start as the system's zeroed pages, so that only the pages of
// samples near the surface are ever touched (at lattice 2048 the slots of
// the two planes and the edges between them take 168 MB).
class EdgeSlots {
public:
    explicit EdgeSlots(std::size_t count)
        : slots_(static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t)))) {
        if (!slots_) throw std::bad_alloc();
    }
    std::uint32_t& operator[](std::size_t n) { return slots_[n]; }

private:
    struct Free {
        void operator()(std::uint32_t* slots) const { std::free(slots); }
    };
    std::unique_ptr<std::uint32_t[], Free> slots_;
};

struct Vec3 {
    double x, y, z;
};

Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A lattice edge of the slab: its lower sample (padded row and column of
// the slice at x = slab + plane) and its offset to the upper one (1 … 7, as
// the cube's corners: x, y, z bits), packed as sample × 16 + plane × 8 +
// offset.
using EdgeKey = std::uint64_t;

// A triangle waiting for its corners: the edges of its cube they lie on
// (by cubeEdge), until the slab's vertices are numbered, then the vertices.
// Its cube and tetrahedron give the direction it must face. 32 bytes: at
// lattice 2048 a slab can hold 1.4 million of them, and two slabs' are kept.
struct PendingTriangle {
    std::array<std::uint32_t, 3> vertices;
    std::array<std::uint8_t, 3> edges;
    std::uint8_t tetrahedron;  // in its cube's case
    std::uint16_t j, k;        // the cube's padded row and column
    std::uint8_t inside;       // the cube's corners inside (its case)
    double volume = 0.0;       // six times its signed volume with the origin, once faced
};
static_assert(sizeof(PendingTriangle) == 32);
static_assert(kLargestBoundaryMeshSize + 3 <= std::numeric_limits<std::uint16_t>::max());

// How much of a row alike throughout has its bytes written.
constexpr std::uint8_t kEndsWritten = 1;
constexpr std::uint8_t kAllWritten = 2;

// Rows of cubes sorted out per task, vertices bisected per task.
constexpr std::int64_t kCubeRowsPerTask = 8;
constexpr std::size_t kVerticesPerTask = 256;

// Lattice samples are padded with an outside layer: padded index p holds
// sample p − 1, from −1 to N + 1.
//
// Each slab is made in five passes: its rows of cubes are sorted out on the
// worker threads, each row's triangles naming their corners by lattice
// edge; the vertices are then numbered in the order the triangles first
// name them, on one thread (the work grows with the surface, not the
// lattice), while the other threads make the slice after next; they are
// placed by bisection and the triangles turned to face outwards on the
// worker threads; and the vertices, then the triangles, go to the sink in
// order, on one thread while the others sort out the next slab's cubes.
// The sink is called from one thread at a time, not always the same one.
class MeshBuilder {
public:
    MeshBuilder(const BoundaryLattice& lattice, BoundarySliceSource& slices, BoundaryMeshSink& sink)
        : lattice_(lattice),
          source_(slices),
          sink_(sink),
          width_(lattice.samples() + 2),
          slices_{std::vector<std::uint8_t>(width_ * width_),
                  std::vector<std::uint8_t>(width_ * width_)},
          rows_{std::vector<BoundaryRow>(width_, BoundaryRow::outside),
                std::vector<BoundaryRow>(width_, BoundaryRow::outside)},
          written_{std::vector<std::uint8_t>(width_), std::vector<std::uint8_t>(width_)},
          planeVertices_{EdgeSlots(3 * width_ * width_), EdgeSlots(3 * width_ * width_)},
          crossVertices_(4 * width_ * width_) {
        addUpRowsAndColumns();
        keyEdges();
    }

    std::optional<BoundaryMeshFigures> build(const BoundaryProgress& progress) {
        const std::int64_t n = lattice_.size;
        clearPlane(0);
        fetchSlice(0, [] {});
        placeSlice(0, 1);
        for (std::int64_t i = -1; i <= n; ++i) {
            slabX_ = i;
            addUpSlab();
            sortOutCubes([&] {
                if (i > -1) handOut(triangles_[(i + 1) % 2]);
            });
            forgetVerticesBeforeLastSlab();
            fetchSlice(i + 2, [&] { numberVertices(); });
            placeVertices();
            faceTriangles();
            nextSlab();
            placeSlice(i + 2, 1);
            if (cancelRequested(lattice_.iteration.cancel)) return std::nullopt;
            if (progress && !progress(static_cast<double>(i + 2) / static_cast<double>(n + 2)))
                return std::nullopt;
        }
        handOut(triangles_[(n + 2) % 2]);
        figures_.volume /= 6.0;
        return figures_;
    }

private:
    // The triangles of one slab, by task; two slabs' are kept, the one being
    // sorted out and the one being handed out.
    struct SlabTriangles {
        std::vector<std::vector<PendingTriangle>> tasks;
        std::size_t count = 0;  // tasks of this slab
    };
    SlabTriangles& slabTriangles() { return triangles_[(slabX_ + 2) % 2]; }

    void clearPlane(int b) {
        std::fill(rows_[b].begin(), rows_[b].end(), BoundaryRow::outside);
        std::fill(written_[b].begin(), written_[b].end(), std::uint8_t{0});
    }

    // Has the source make slice i, running `alongside` meanwhile (at once
    // where there is no such slice).
    void fetchSlice(std::int64_t i, const std::function<void()>& alongside) {
        if (i < 0 || i > lattice_.size) return alongside();
        source_.sliceAlongside(i, slice_, alongside);
    }

    // The slice fetched last, as slice i, into plane b (0: the slab's lower
    // slice, 1: its upper one). Only the bytes of mixed rows are copied; a
    // row alike throughout is written out only where a cube next to it
    // needs its bytes.
    void placeSlice(std::int64_t i, int b) {
        clearPlane(b);
        if (i < 0 || i > lattice_.size) return;
        const std::int64_t n = lattice_.samples();
        for (std::int64_t j = 0; j < n; ++j) {
            rows_[b][j + 1] = slice_.rows[j];
            if (slice_.rows[j] != BoundaryRow::mixed) continue;
            std::copy_n(slice_.inside.begin() + j * n, n,
                        slices_[b].begin() + (j + 1) * width_ + 1);
            written_[b][j + 1] = kAllWritten;
        }
    }

    // Writes the bytes of a row alike throughout (its padding stays outside):
    // all of them, or only the two next to the padding.
    void writeRow(int b, std::int64_t p, bool endsOnly) {
        const std::uint8_t wanted = endsOnly ? kEndsWritten : kAllWritten;
        if (written_[b][p] >= wanted) return;
        const std::uint8_t value = rows_[b][p] == BoundaryRow::inside;
        std::uint8_t* row = slices_[b].data() + p * width_;
        if (endsOnly) {
            row[1] = row[width_ - 2] = value;
        } else {
            std::fill_n(row + 1, width_ - 2, value);
        }
        written_[b][p] = wanted;
    }

    // Rows of cubes that can have corners not alike, their samples' bytes
    // written: all but those whose four rows of samples are outside
    // throughout. Where all four are inside throughout, only the cubes at
    // the two ends, next to the outside padding, can.
    void findCubeRows() {
        cubeRows_.clear();
        for (std::int64_t j = 0; j + 1 < width_; ++j) {
            const BoundaryRow r = rows_[0][j];
            const bool alike = r != BoundaryRow::mixed && rows_[0][j + 1] == r &&
                               rows_[1][j] == r && rows_[1][j + 1] == r;
            if (alike && r == BoundaryRow::outside) continue;
            for (int b = 0; b < 2; ++b) writeRow(b, j, alike), writeRow(b, j + 1, alike);
            cubeRows_.push_back({j, alike});
        }
    }

    // Sorts out the slab's rows of cubes, with `alongside` as one more task.
    void sortOutCubes(const std::function<void()>& alongside) {
        findCubeRows();
        SlabTriangles& slab = slabTriangles();
        const std::size_t tasks = (cubeRows_.size() + kCubeRowsPerTask - 1) / kCubeRowsPerTask;
        if (slab.tasks.size() < tasks) slab.tasks.resize(tasks);
        for (std::size_t task = tasks; task < slab.tasks.size(); ++task) slab.tasks[task] = {};
        slab.count = tasks;
        runTasks(tasks + 1, [&](std::size_t taskOrAlongside) {
            if (taskOrAlongside == 0) return alongside();
            const std::size_t task = taskOrAlongside - 1;
            std::vector<PendingTriangle>& triangles = slab.tasks[task];
            keepRoomForAbout(triangles.size(), triangles);
            triangles.clear();
            const std::size_t end = std::min(cubeRows_.size(), (task + 1) * kCubeRowsPerTask);
            for (std::size_t r = task * kCubeRowsPerTask; r < end; ++r) {
                const CubeRow& row = cubeRows_[r];
                if (row.endsOnly) {
                    buildCube(row.j, 0, triangles);
                    buildCube(row.j, width_ - 2, triangles);
                } else {
                    sortOutRow(row.j, triangles);
                }
            }
        });
    }

    // A task's list keeps its room from slab to slab, but not far more than
    // it last needed: the most each task ever held, summed over the tasks,
    // would be several slabs' worth.
    static void keepRoomForAbout(std::size_t needed, std::vector<PendingTriangle>& triangles) {
        constexpr std::size_t kAlwaysKept = 256;
        if (triangles.capacity() > 2 * needed + kAlwaysKept) triangles = {};
    }

    bool cornerInside(std::int64_t j, std::int64_t k, int corner) const {
        const auto& slice = slices_[(corner >> 2) & 1];
        return slice[(j + ((corner >> 1) & 1)) * width_ + k + (corner & 1)] != 0;
    }

    // Most cubes have all eight corners alike; eight cubes of a row are
    // sorted out at once from words of their samples (bytes 0 or 1).
    void sortOutRow(std::int64_t j, std::vector<PendingTriangle>& triangles) const {
        const std::uint8_t* rows[4] = {&slices_[0][j * width_], &slices_[0][(j + 1) * width_],
                                       &slices_[1][j * width_], &slices_[1][(j + 1) * width_]};
        std::int64_t k = 0;
        for (; k + 9 <= width_; k += 8) {
            std::uint64_t any = 0, all = ~std::uint64_t{0};
            for (const std::uint8_t* row : rows) {
                const std::uint64_t here = wordAt(row + k), next = wordAt(row + k + 1);
                any |= here | next;
                all &= here & next;
            }
            for (std::uint64_t mixed = any & ~all; mixed != 0; mixed &= mixed - 1)
                buildCube(j, k + firstByte(mixed), triangles);
        }
        for (; k + 1 < width_; ++k) buildCube(j, k, triangles);
    }

    static std::uint64_t wordAt(const std::uint8_t* bytes) {
        std::uint64_t word;
        std::memcpy(&word, bytes, sizeof word);
        return word;
    }

    // The position of the first nonzero byte of a word read by wordAt.
    static std::int64_t firstByte(std::uint64_t word) {
        if constexpr (std::endian::native == std::endian::little) return __builtin_ctzll(word) / 8;
        return __builtin_clzll(word) / 8;
    }

    void buildCube(std::int64_t j, std::int64_t k, std::vector<PendingTriangle>& triangles) const {
        unsigned inside = 0;
        for (int c = 0; c < 8; ++c) inside |= static_cast<unsigned>(cornerInside(j, k, c)) << c;
        const CubeCase& cube = kCubeCases[inside];
        if (cube.count == 0) return;
        for (int t = 0; t < cube.count; ++t) {
            const TetrahedronTriangles& tetrahedron = cube.tetrahedra[t];
            // Written field by field into the list: a triangle put together
            // on the stack and copied whole would wait on its narrow stores.
            for (int n = 0; n < tetrahedron.triangles; ++n) {
                PendingTriangle& triangle = triangles.emplace_back();
                triangle.edges = tetrahedron.edges[n];
                triangle.tetrahedron = static_cast<std::uint8_t>(t);
                triangle.j = static_cast<std::uint16_t>(j);
                triangle.k = static_cast<std::uint16_t>(k);
                triangle.inside = static_cast<std::uint8_t>(inside);
            }
        }
    }

    // The sample position of a cube corner (padded indices).
    Vec3 cornerPosition(std::int64_t j, std::int64_t k, int corner) const {
        return {static_cast<double>(lattice_.x(slabX_ + ((corner >> 2) & 1))),
                static_cast<double>(lattice_.y(j - 1 + ((corner >> 1) & 1))),
                lattice_.z(k - 1 + (corner & 1))};
    }

    // The direction from a tetrahedron's inside corners towards its outside
    // ones, which its triangles face once their corners are placed: the
    // mean of the outside corners less that of the inside ones, each
    // position divided by the count before it is added in the corners'
    // order. The sums come from tables of every way to add them up.
    Vec3 outwardsOf(std::int64_t j, std::int64_t k, const TetrahedronTriangles& t) const {
        const double* y = &ySums_[j * kCornerSums];
        const double* z = &zSums_[k * kCornerSums];
        return {xSums_[t.outSums[0]] - xSums_[t.inSums[0]], y[t.outSums[1]] - y[t.inSums[1]],
                z[t.outSums[2]] - z[t.inSums[2]]};
    }

    // Every sum of cornerSumOf with the coordinates of the two sides: those
    // of the cube's lower and upper corners along one axis.
    static void addUpCorners(double lower, double upper, double* sums) {
        for (int count = 1; count <= 3; ++count)
            for (int sides = 0; sides < 1 << count; ++sides) {
                double sum = 0;
                for (int n = 0; n < count; ++n)
                    sum = sum + ((sides >> n & 1) ? upper : lower) / count;
                sums[(1 << count) - 2 + sides] = sum;
            }
    }
    // The sums of the cubes of each row and column (padded: the cube at p
    // spans samples p − 1 and p), and of the slab.
    void addUpRowsAndColumns() {
        ySums_.resize(static_cast<std::size_t>(width_ * kCornerSums));
        zSums_.resize(static_cast<std::size_t>(width_ * kCornerSums));
        for (std::int64_t p = 0; p + 1 < width_; ++p) {
            addUpCorners(lattice_.y(p - 1), lattice_.y(p), &ySums_[p * kCornerSums]);
            addUpCorners(lattice_.z(p - 1), lattice_.z(p), &zSums_[p * kCornerSums]);
        }
    }
    void addUpSlab() { addUpCorners(lattice_.x(slabX_), lattice_.x(slabX_ + 1), xSums_.data()); }

    // What the lower end of each cube edge adds to the key of the cube's
    // lower corner: its offset in the plane (shifted past the plane bit and
    // the offset), its plane and its offset to the upper end.
    void keyEdges() {
        for (int a = 0; a < 8; ++a)
            for (int b = a + 1; b < 8; ++b) {
                const std::int64_t sample = ((a >> 1) & 1) * width_ + (a & 1);
                edgeKeys_[cubeEdge(a, b)] = static_cast<EdgeKey>(sample) << 4 |
                                            static_cast<EdgeKey>((a >> 2) & 1) << 3 |
                                            static_cast<EdgeKey>(a ^ b);
            }
    }

    std::uint32_t& slotOf(EdgeKey edge) {
        const std::int64_t sample = static_cast<std::int64_t>(edge >> 4);
        const int offset = static_cast<int>(edge & 7);
        if ((offset & 4) != 0) return crossVertices_[sample * 4 + (offset & 3)];
        return planeVertices_[(edge >> 3) & 1][sample * 3 + offset - 1];
    }

    // Numbers each edge's vertex where a triangle first names it, in the
    // order of the rows, and puts the numbers in the triangles' corners.
    void numberVertices() {
        SlabTriangles& slab = slabTriangles();
        for (std::size_t task = 0; task < slab.count; ++task)
            for (PendingTriangle& triangle : slab.tasks[task]) {
                const EdgeKey cube = static_cast<EdgeKey>(triangle.j * width_ + triangle.k) << 4;
                for (int c = 0; c < 3; ++c) {
                    const EdgeKey edge = cube + edgeKeys_[triangle.edges[c]];
                    std::uint32_t& slot = slotOf(edge);
                    if (slot == 0) {
                        if (figures_.vertices >= kMostVertices)
                            throw std::length_error("too many mesh vertices");
                        slot = static_cast<std::uint32_t>(++figures_.vertices);
                        pendingVertices_.push_back(edge);
                        rememberWritten(edge);
                    }
                    triangle.vertices[c] = slot - 1;
                }
            }
    }

    void rememberWritten(EdgeKey edge) {
        const int offset = static_cast<int>(edge & 7);
        const std::size_t list = (offset & 4) != 0 ? 2 : (edge >> 3) & 1;
        writtenSlots_[list].push_back(edge);
    }

    // The ends of an edge's vertex: the sample inside, then the one outside.
    std::array<Vec3, 2> endsOf(EdgeKey edge) const {
        const std::int64_t sample = static_cast<std::int64_t>(edge >> 4);
        const std::int64_t j = sample / width_, k = sample % width_;
        const int plane = static_cast<int>((edge >> 3) & 1);
        const int offset = static_cast<int>(edge & 7);
        // As corners of the cube whose lower corner is the edge's lower end.
        const int a = plane << 2, b = a + offset;
        Vec3 inner = cornerPosition(j, k, a), outer = cornerPosition(j, k, b);
        if (!cornerInside(j, k, a)) std::swap(inner, outer);
        return {inner, outer};
    }

    bool insideWindow(const Vec3& p) const {
        return p.x >= windowLow_[0] && p.x <= windowHigh_[0] && p.y >= windowLow_[1] &&
               p.y <= windowHigh_[1] && p.z >= windowLow_[2] && p.z <= windowHigh_[2];
    }

    // Places the slab's new vertices: the boundary between each edge's
    // inside and outside end, by bisection, many edges at a time on the
    // vector kernel (each bisection step one pass over the midpoints of a
    // task's edges). Midpoints outside the window are outside.
    void placeVertices() {
        const std::size_t first = recent_.size();
        const std::size_t count = pendingVertices_.size();
        recent_.resize(first + count);
        windowLow_ = {lattice_.x(0), lattice_.y(0), lattice_.z(0)};
        windowHigh_ = {lattice_.x(lattice_.size), lattice_.y(lattice_.size),
                       lattice_.z(lattice_.size)};
        runTasks((count + kVerticesPerTask - 1) / kVerticesPerTask, [&](std::size_t task) {
            const std::size_t begin = task * kVerticesPerTask;
            const std::size_t end = std::min(count, begin + kVerticesPerTask);
            bisect(begin, end, recent_.data() + first);
        });
        pendingVertices_.clear();
    }

    // A task's edges as they are bisected: each coordinate of their inside
    // ends, their outside ends and their midpoints in an array of its own,
    // so that the passes run on pairs of lanes. An odd count of edges
    // repeats the last one in the pair's second lane.
    struct BisectionLanes {
        std::array<std::array<double, kVerticesPerTask>, 3> inner, outer, middle, gathered;
        std::array<std::uint8_t, kVerticesPerTask> in, classified;
        std::array<std::uint32_t, kVerticesPerTask> at;
    };
    using LanePair = double __attribute__((vector_size(16)));
    using LanePairMask = long long __attribute__((vector_size(16)));
    static_assert(kVerticesPerTask % 2 == 0);

    static LanePair pairAt(const double* values, std::size_t n) {
        LanePair pair;
        std::memcpy(&pair, values + n, sizeof pair);
        return pair;
    }
    static void putPair(double* values, std::size_t n, LanePair pair) {
        std::memcpy(values + n, &pair, sizeof pair);
    }
    // `yes` in the lanes of the mask, `no` in the others.
    static LanePair select(LanePairMask mask, LanePair yes, LanePair no) {
        return __builtin_bit_cast(LanePair, (__builtin_bit_cast(LanePairMask, yes) & mask) |
                                                (__builtin_bit_cast(LanePairMask, no) & ~mask));
    }

    // The midpoint of a segment lies on it: with a ≤ b, a + b rounds to
    // between 2a and 2b, and halving is exact. So where both ends of every
    // edge lie in the window, so do all their midpoints.
    void bisect(std::size_t begin, std::size_t end, Point3f* placed) const {
        const std::size_t m = end - begin, pairs = (m + 1) / 2 * 2;
        auto lanes = std::make_unique_for_overwrite<BisectionLanes>();
        auto& [inner, outer, middle, gathered, in, classified, at] = *lanes;
        bool endsInWindow = true;
        for (std::size_t n = 0; n < pairs; ++n) {
            const auto ends = endsOf(pendingVertices_[begin + std::min(n, m - 1)]);
            endsInWindow = endsInWindow && insideWindow(ends[0]) && insideWindow(ends[1]);
            inner[0][n] = ends[0].x, inner[1][n] = ends[0].y, inner[2][n] = ends[0].z;
            outer[0][n] = ends[1].x, outer[1][n] = ends[1].y, outer[2][n] = ends[1].z;
        }
        for (int step = 0; step < kBoundaryBisections; ++step) {
            for (int axis = 0; axis < 3; ++axis)
                for (std::size_t n = 0; n < pairs; n += 2)
                    putPair(middle[axis].data(), n,
                            (pairAt(inner[axis].data(), n) + pairAt(outer[axis].data(), n)) * 0.5);
            if (endsInWindow)
                classifyPoints(lattice_.iteration, middle[0].data(), middle[1].data(),
                               middle[2].data(), static_cast<std::int64_t>(m), in.data());
            else
                classifyInWindow(m, *lanes);
            in[pairs - 1] = in[m - 1];
            // The midpoint takes the place of the end on its side.
            for (std::size_t n = 0; n < pairs; n += 2) {
                const LanePairMask inside = -LanePairMask{in[n], in[n + 1]};
                for (int axis = 0; axis < 3; ++axis) {
                    const LanePair mid = pairAt(middle[axis].data(), n);
                    putPair(inner[axis].data(), n,
                            select(inside, mid, pairAt(inner[axis].data(), n)));
                    putPair(outer[axis].data(), n,
                            select(inside, pairAt(outer[axis].data(), n), mid));
                }
            }
        }
        for (std::size_t n = 0; n < m; ++n)
            placed[begin + n] = {static_cast<float>((inner[0][n] + outer[0][n]) * 0.5),
                                 static_cast<float>((inner[1][n] + outer[1][n]) * 0.5),
                                 static_cast<float>((inner[2][n] + outer[2][n]) * 0.5)};
    }

    // Where an edge reaches out of the window, so can its midpoints: those
    // are outside, the others are gathered for the kernel and their results
    // put back.
    void classifyInWindow(std::size_t m, BisectionLanes& lanes) const {
        auto& [inner, outer, middle, gathered, in, classified, at] = lanes;
        std::size_t count = 0;
        for (std::size_t n = 0; n < m; ++n) {
            in[n] = 0;
            if (insideWindow({middle[0][n], middle[1][n], middle[2][n]}))
                at[count++] = static_cast<std::uint32_t>(n);
        }
        for (int axis = 0; axis < 3; ++axis)
            for (std::size_t p = 0; p < count; ++p) gathered[axis][p] = middle[axis][at[p]];
        classifyPoints(lattice_.iteration, gathered[0].data(), gathered[1].data(),
                       gathered[2].data(), static_cast<std::int64_t>(count), classified.data());
        for (std::size_t p = 0; p < count; ++p) in[at[p]] = classified[p];
    }

    // Hands out the slab's vertices, then its triangles, each facing
    // outwards.
    void handOut(const SlabTriangles& slab) {
        for (std::size_t n = lastSlabStart_ - recentBase_; n < recent_.size(); ++n)
            sink_.vertex(recent_[n]);
        for (std::size_t task = 0; task < slab.count; ++task)
            for (const PendingTriangle& triangle : slab.tasks[task]) {
                const std::array<std::uint32_t, 3>& v = triangle.vertices;
                figures_.volume += triangle.volume;
                sink_.triangle(v, {point(v[0]), point(v[1]), point(v[2])});
                ++figures_.triangles;
            }
    }

    // Turns each triangle of the slab to face outwards, on the worker
    // threads; its volume is summed in order as it is handed out.
    void faceTriangles() {
        SlabTriangles& slab = slabTriangles();
        runTasks(slab.count, [&](std::size_t task) {
            for (PendingTriangle& triangle : slab.tasks[task]) face(triangle);
        });
    }

    void face(PendingTriangle& triangle) const {
        auto& v = triangle.vertices;
        const Vec3 p0 = position(v[0]), p1 = position(v[1]), p2 = position(v[2]);
        const Vec3 outwards = outwardsOf(
            triangle.j, triangle.k, kCubeCases[triangle.inside].tetrahedra[triangle.tetrahedron]);
        if (dot(cross(p1 - p0, p2 - p0), outwards) < 0) {
            std::swap(v[1], v[2]);
            triangle.volume = dot(p0, cross(p2, p1));
        } else {
            triangle.volume = dot(p0, cross(p1, p2));
        }
    }

    const Point3f& point(std::uint32_t vertex) const { return recent_[vertex - recentBase_]; }

    Vec3 position(std::uint32_t vertex) const {
        const Point3f& p = point(vertex);
        return {p.x, p.y, p.z};
    }

    // The upper slice becomes the lower one; of the vertex numbers, those of
    // the upper plane are kept for the next slab, the others cleared where
    // they were written.
    void nextSlab() {
        std::swap(slices_[0], slices_[1]);
        std::swap(rows_[0], rows_[1]);
        std::swap(written_[0], written_[1]);
        std::swap(planeVertices_[0], planeVertices_[1]);
        std::swap(writtenSlots_[0], writtenSlots_[1]);
        for (std::size_t list : {std::size_t{1}, std::size_t{2}}) {
            for (EdgeKey edge : writtenSlots_[list]) {
                // The plane lists hold the plane bit of the slab they were
                // written in; after the swap, list 1 is the old lower plane.
                const EdgeKey cleared = list == 1 ? (edge | EdgeKey{8}) : edge;
                slotOf(cleared) = 0;
            }
            writtenSlots_[list].clear();
        }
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
    BoundarySlice slice_;
    // Per plane: the padded slice's bytes, what each row holds, and whether
    // the row's bytes are written.
    std::array<std::vector<std::uint8_t>, 2> slices_;
    std::array<std::vector<BoundaryRow>, 2> rows_;
    std::array<std::vector<std::uint8_t>, 2> written_;
    std::array<EdgeSlots, 2> planeVertices_;
    EdgeSlots crossVertices_;
    // The edges whose vertex numbers were written: in plane 0, plane 1, and
    // across.
    std::array<std::vector<EdgeKey>, 3> writtenSlots_;
    struct CubeRow {
        std::int64_t j;
        bool endsOnly;
    };
    std::vector<CubeRow> cubeRows_;
    std::array<SlabTriangles, 2> triangles_;
    std::int64_t slabX_ = -1;
    std::array<double, kCornerSums> xSums_{};
    std::vector<double> ySums_, zSums_;  // per padded row and column
    std::array<EdgeKey, 64> edgeKeys_{};
    std::array<double, 3> windowLow_{}, windowHigh_{};
    std::vector<Point3f> recent_;
    std::vector<EdgeKey> pendingVertices_;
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
    SparseLatticeSlices slices(lattice);
    return buildBoundaryMesh(lattice, slices, sink, progress);
}

}  // namespace velmora
