#include "fractal/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <vector>

#include "fractal/formulas.h"
#include "fractal/iteration.h"
#include "fractal/sampling.h"
#include "fractal/surface_memo.h"
#include "fractal/worker_pool.h"
#include "kernels/classify_kernel.h"

namespace velmora {

namespace {

// The arrays of a new mesh, in the order of meshArraysOf.
using NewMesh = std::array<MeshArray, kMeshArrayCount>;

MeshArray allocateArray(std::size_t count) { return MeshArray(new (std::nothrow) float[count]()); }

bool allocateMesh(NewMesh& mesh, std::size_t count) {
    for (MeshArray& array : mesh) {
        array = allocateArray(count);
        if (!array) return false;
    }
    return true;
}

void installMesh(ViewState& view, NewMesh& mesh) {
    const auto arrays = meshArraysOf(view);
    for (std::size_t n = 0; n < kMeshArrayCount; ++n) *arrays[n] = std::move(mesh[n]);
}

// The sphere and unknown numbers keep the power there was.
void updatePower(ViewState& view) {
    const Formula* formula = formulaOf(view.formula);
    if (formula && formula->power) view.power = *formula->power;
}

// What the height of a node reads besides its iteration.
struct ReliefInputs {
    int surfaceType = 0;
    double f1 = 0.0, f2 = 0.0, f3 = 0.0, f4 = 0.0;
    int maxIterations = 0;
    double logPower = 0.0;
};

ReliefInputs reliefInputsOf(const ViewState& view) {
    return {view.surfaceType, view.sFactor01,     view.sFactor02,      view.sFactor03,
            view.sFactor04,   view.maxIterations, std::log(view.power)};
}

// F = sqrt(zr² + 2·zi² + 2) of the smoothed escape count.
inline double escapeRoot(double zr, double zi) { return std::sqrt(zr * zr + 2 * zi * zi + 2); }

// ln(|ln F|).
inline double logLogOf(double f) { return std::log(std::fabs(std::log(f))); }

// (it − 1) − ln(|ln F|) / ln P, from ln(|ln F|) and ln P. it − 1 is taken
// in double, where it is exact: an iteration limit read as the least int
// has no int below it.
inline double smoothedGivenLogs(int it, double logLogF, double logPower) {
    return (static_cast<double>(it) - 1.0) - logLogF / logPower;
}

// (it − 1) − ln(|ln F|) / ln P with F = sqrt(zr² + 2·zi² + 2), ln P given.
double smoothedEscapeGivenLog(int it, double zr, double zi, double logPower) {
    return smoothedGivenLogs(it, logLogOf(escapeRoot(zr, zi)), logPower);
}

// The relief of surface types 2 to 4 is a product or sum of a factor of x
// and a factor of y, so each row's and each column's sines and cosines are
// taken once; the products are formed in surfaceRelief's order. Type 1 is
// computed per node, and so is every type when a factor is NaN: the NaN a
// product passes on may then depend on the order of its operands.
struct SeparableRelief {
    int surfaceType = 0;
    double f1 = 0.0, f3 = 0.0;
    std::vector<double> rowA, rowB, columnA, columnB;
    bool separable = false;

    SeparableRelief(const ReliefInputs& in, const std::vector<float>& xs,
                    const std::vector<float>& ys)
        : surfaceType(in.surfaceType), f1(in.f1), f3(in.f3) {
        for (float x : xs) {
            rowA.push_back(surfaceType == 3 ? std::sin(f3 * x * x) : std::sin(f3 * x));
            rowB.push_back(surfaceType == 4 ? std::cos(f3 * x) : 0.0);
        }
        for (float y : ys) {
            columnA.push_back(surfaceType == 3 ? std::cos(f3 * y * y) : std::cos(f3 * y));
            columnB.push_back(surfaceType == 4 ? std::sin(f3 * y) : 0.0);
        }
        auto noNaN = [](const std::vector<double>& values) {
            return std::none_of(values.begin(), values.end(), [](double v) { return v != v; });
        };
        separable = surfaceType >= 2 && surfaceType <= 4 && f1 == f1 && noNaN(rowA) &&
                    noNaN(rowB) && noNaN(columnA) && noNaN(columnB);
    }

    double at(std::size_t i, std::size_t j, float x, float y) const {
        if (!separable) return surfaceRelief(surfaceType, f1, f3, x, y);
        switch (surfaceType) {
            case 2:
                return f1 * (rowA[i] + columnA[j]);
            case 3:
                return f1 * rowA[i] * columnA[j];
            case 4:
                return f1 * columnA[j] * columnB[j] * rowA[i] * rowB[i];
            default:
                return surfaceRelief(surfaceType, f1, f3, x, y);
        }
    }
};

// The height and shade of one node after its iteration, relief the value of
// surfaceRelief for types 1 to 4; surface type 3
// folds the tower sum into the height and leaves it clamped in towerSum.
// Types outside 0 to 4 leave both untouched. Kept out of line, like
// surfaceRelief, so that both paths run the same code: which NaN a sum of two
// NaNs passes on depends on the order the compiler gives its operands.
[[gnu::noinline]] void nodeHeightValues(const ReliefInputs& in, double relief, int iterations,
                                        double zr, double zi, double& towerSum, float& vz,
                                        float& vshade) {
    const int type = in.surfaceType;
    if (type == 0) {
        vz = 0;
        vshade = static_cast<float>(iterations);
        return;
    }
    if (type < 1 || type > 4) return;
    vz = static_cast<float>(relief);
    vz = static_cast<float>(vz + in.f2 * smoothedEscapeGivenLog(iterations, zr, zi, in.logPower));
    if (type == 3 && iterations >= in.maxIterations) {
        towerSum = std::fabs(towerSum);
        if (towerSum > 100) towerSum = 100;
        vz = static_cast<float>(vz + towerSum * in.f4);
    }
    vshade = vz;
}

// The height and shade of one node, after its iteration.
void nodeHeight(ViewState& view, std::size_t idx, float x, float y) {
    const ReliefInputs in = reliefInputsOf(view);
    const double relief = in.surfaceType >= 1 && in.surfaceType <= 4
                              ? surfaceRelief(in.surfaceType, in.f1, in.f3, x, y)
                              : 0.0;
    nodeHeightValues(in, relief, view.iterations, view.iterZ.r, view.iterZ.i, view.towerSum,
                     view.vz[idx], view.vshade[idx]);
}

void placeNode(ViewState& view, float x, float y) {
    view.sampleX = x;
    view.sampleY = y;
    view.sampleZ = 0;
}

// The reference: one node at a time, row by row.
void computeNodesScalar(ViewState& view) {
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    float x = static_cast<float>(view.xMin);
    for (int i = 0; i <= view.gridN; ++i) {
        float y = static_cast<float>(view.yMin);
        for (int j = 0; j <= view.gridN2; ++j) {
            const std::size_t idx =
                static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j);
            view.vx[idx] = x;
            view.vy[idx] = y;
            placeNode(view, x, y);
            iterateQuaternion(view);
            updatePower(view);
            nodeHeight(view, idx, x, y);
            y = static_cast<float>(y + view.stepY);
        }
        x = static_cast<float>(x + view.stepX);
    }
}

// The positions of a row or column walk: from start by step, in floats.
std::vector<float> nodePositions(double start, double step, int last) {
    std::vector<float> positions;
    float position = static_cast<float>(start);
    for (int n = 0; n <= last; ++n) {
        positions.push_back(position);
        position = static_cast<float>(position + step);
    }
    return positions;
}

// A row's working arrays, kept by each thread from row to row.
struct RowScratch {
    std::vector<NodeResult> nodes;
    std::vector<double> relief;
    std::vector<double> logs;
};

// True when a node of surface type 1 to 4 takes the one-node-at-a-time way:
// a NaN among its inputs, whose payload may meet another NaN's in a sum
// (which one passes on depends on the operand order the compiler chose), or
// the tower of an inside node of type 3.
bool heightNodeByNode(const ReliefInputs& in, double relief, const NodeResult& node) {
    return relief != relief || node.zr != node.zr || node.zi != node.zi || in.f2 != in.f2 ||
           (in.surfaceType == 3 && node.iterations >= in.maxIterations);
}

// The heights of surface types 1 to 4 along a row, in passes: every inner
// logarithm (of the root the kernel formed), every outer one, then the sums.
// The nodes of one pass do not wait for each other, so the processor
// overlaps them; each node still takes exactly the operations of
// nodeHeightValues, and without a NaN input every NaN that arises is the
// processor's one default NaN, whatever the operand order.
void reliefRowHeights(const ReliefInputs& in, RowScratch& row, float* vz, float* vshade) {
    const std::size_t count = row.nodes.size();
    double* logs = row.logs.data();
    for (std::size_t j = 0; j < count; ++j) logs[j] = std::log(row.nodes[j].escapeRoot);
    for (std::size_t j = 0; j < count; ++j) logs[j] = std::log(std::fabs(logs[j]));
    for (std::size_t j = 0; j < count; ++j) {
        float h = static_cast<float>(row.relief[j]);
        h = static_cast<float>(
            h + in.f2 * smoothedGivenLogs(row.nodes[j].iterations, logs[j], in.logPower));
        vz[j] = h;
        vshade[j] = h;
    }
}

// One row on a kernel. A type-3 node that stays inside needs its tower sum,
// which only the scalar iteration keeps.
void computeRow(ViewState& view, const ClassifyKernel& kernel, const IterationSetup& setup,
                const ReliefInputs& relief, const SeparableRelief& separable, std::size_t i,
                float x, const std::vector<float>& ys, const std::vector<double>& ysWide,
                std::size_t rowStart) {
    // A cancelled generation leaves its remaining rows: its mesh is thrown
    // away.
    if (cancelRequested(setup.cancel)) return;
    thread_local RowScratch row;
    const std::size_t count = ys.size();
    row.nodes.resize(count);
    row.relief.resize(count);
    row.logs.resize(count);
    kernel.classifyNodes(setup, x, ysWide.data(), static_cast<std::int64_t>(count),
                         row.nodes.data());
    const bool relieved = relief.surfaceType >= 1 && relief.surfaceType <= 4;
    for (std::size_t j = 0; j < count; ++j) {
        view.vx[rowStart + j] = x;
        view.vy[rowStart + j] = ys[j];
        row.relief[j] = relieved ? separable.at(i, j, x, ys[j]) : 0.0;
    }
    float* vz = view.vz.get() + rowStart;
    float* vshade = view.vshade.get() + rowStart;
    if (relieved) reliefRowHeights(relief, row, vz, vshade);
    for (std::size_t j = 0; j < count; ++j) {
        const NodeResult& node = row.nodes[j];
        if (relieved && !heightNodeByNode(relief, row.relief[j], node)) continue;
        double towerSum = 0.0;
        if (relief.surfaceType == 3 && node.iterations >= relief.maxIterations)
            towerSum = iterateSample(setup, x, ys[j], 0, Quat{}).towerSum;
        nodeHeightValues(relief, row.relief[j], node.iterations, node.zr, node.zi, towerSum, vz[j],
                         vshade[j]);
    }
}

// The iteration values and the tower sum the last node leaves in the view.
// A formula that keeps the previous iterate leaves in iterZPrev the iterate
// before the last step of the latest node that took a step, so for it the
// nodes are walked back first.
void settleLastNode(ViewState& view, const std::vector<float>& xs, const std::vector<float>& ys) {
    if (keepsPreviousIterate(view.formula)) {
        bool stepped = false;
        for (std::size_t i = xs.size(); i-- > 0 && !stepped;) {
            for (std::size_t j = ys.size(); j-- > 0 && !stepped;) {
                placeNode(view, xs[i], ys[j]);
                iterateQuaternion(view);
                stepped = view.iterations > 0;
            }
        }
    }
    placeNode(view, xs.back(), ys.back());
    iterateQuaternion(view);
    const std::size_t idx = (xs.size() - 1) * static_cast<std::size_t>(view.nsq) + ys.size() - 1;
    nodeHeight(view, idx, xs.back(), ys.back());
}

// Rows on worker threads where a kernel covers the parameters.
void computeNodes(ViewState& view) {
    const IterationSetup setup = iterationSetupOf(view);
    const ClassifyKernel* kernel = kernelFor(setup);
    if (kernel == nullptr || view.gridN < 0 || view.gridN2 < 0) return computeNodesScalar(view);
    updatePower(view);
    const std::vector<float> xs = nodePositions(view.xMin, view.stepX, view.gridN);
    const std::vector<float> ys = nodePositions(view.yMin, view.stepY, view.gridN2);
    const std::vector<double> ysWide(ys.begin(), ys.end());
    const ReliefInputs relief = reliefInputsOf(view);
    const SeparableRelief separable(relief, xs, ys);
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    runTasks(xs.size(), [&](std::size_t i) {
        computeRow(view, *kernel, setup, relief, separable, i, xs[i], ys, ysWide, i * stride);
    });
    if (cancelRequested(setup.cancel)) return;
    settleLastNode(view, xs, ys);
}

Vec3f nodePoint(const ViewState& view, std::size_t idx) {
    return {view.vx[idx], view.vy[idx], view.vz[idx]};
}

void storeNormal(ViewState& view, std::size_t idx, Vec3f n) {
    if (view.highlightsOnTop) n = {-n.x, -n.y, -n.z};
    view.nx[idx] = n.x;
    view.ny[idx] = n.y;
    view.nz[idx] = n.z;
}

void copyNormal(ViewState& view, std::size_t to, std::size_t from) {
    view.nx[to] = view.nx[from];
    view.ny[to] = view.ny[from];
    view.nz[to] = view.nz[from];
}

// The normals of row i from column `first` on, one node at a time.
void rowNormalsFrom(ViewState& view, std::size_t i, std::size_t first) {
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    for (std::size_t j = first; j <= static_cast<std::size_t>(view.gridN2); ++j) {
        const Vec3f n =
            triangleNormal(nodePoint(view, (i - 1) * stride + j - 1),
                           nodePoint(view, (i - 1) * stride + j), nodePoint(view, i * stride + j));
        storeNormal(view, i * stride + j, n);
    }
}

// The normals of row i on a kernel, as far as it goes; the rest one by one.
void rowNormalsOnKernel(ViewState& view, const ClassifyKernel& kernel, std::size_t i) {
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    const std::size_t above = (i - 1) * stride;
    const std::size_t row = i * stride;
    const NormalRows rows{view.vx.get() + above, view.vy.get() + above, view.vz.get() + above,
                          view.vx.get() + row,   view.vy.get() + row,   view.vz.get() + row,
                          view.nx.get() + row,   view.ny.get() + row,   view.nz.get() + row};
    const std::int64_t done = kernel.rowNormals(rows, view.gridN2, view.highlightsOnTop != 0);
    rowNormalsFrom(view, i, static_cast<std::size_t>(done) + 1);
}

// Normals of the triangles (i−1, j−1), (i−1, j), (i, j); the loop counts the
// rows with sliceIndex, which is left past the last row.
// Rows are independent and split over the worker threads; where a kernel
// covers the parameters, it forms them.
void computeNormals(ViewState& view) {
    const std::size_t rows = view.gridN > 0 ? static_cast<std::size_t>(view.gridN) : 0;
    const ClassifyKernel* kernel = kernelFor(iterationSetupOf(view));
    const CancelFlag* cancel = currentCancelFlag();
    runTasks(rows, [&](std::size_t row) {
        if (cancelRequested(cancel)) return;
        if (kernel != nullptr && view.gridN2 > 0)
            rowNormalsOnKernel(view, *kernel, row + 1);
        else
            rowNormalsFrom(view, row + 1, 1);
    });
    view.sliceIndex = static_cast<int>(rows) + 1;
}

// Row 0 and column 0 take the normals of their inner neighbours.
void fillEdgeNormals(ViewState& view) {
    if (view.gridN < 0 || view.gridN2 < 0) return;
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    const std::size_t rows = static_cast<std::size_t>(view.gridN);
    const std::size_t cols = static_cast<std::size_t>(view.gridN2);
    if (rows == 0 || cols == 0) {
        for (std::size_t i = 0; i <= rows; ++i)
            for (std::size_t j = 0; j <= cols; ++j) storeNormal(view, i * stride + j, {0, 0, -1});
        return;
    }
    for (std::size_t i = 1; i <= rows; ++i) copyNormal(view, i * stride, i * stride + 1);
    for (std::size_t j = 0; j <= cols; ++j)
        copyNormal(view, j, stride + std::max<std::size_t>(j, 1));
}

}  // namespace

// Out of line: see nodeHeightValues.
[[gnu::noinline]] double surfaceRelief(int surfaceType, double f1, double f3, float x, float y) {
    switch (surfaceType) {
        case 1:
            return f1 * std::sin(f3 * std::sin(static_cast<double>(x * y)));
        case 2:
            return f1 * (std::sin(f3 * x) + std::cos(f3 * y));
        case 3:
            return f1 * std::sin(f3 * x * x) * std::cos(f3 * y * y);
        case 4:
            return f1 * std::cos(f3 * y) * std::sin(f3 * y) * std::sin(f3 * x) * std::cos(f3 * x);
        default:
            return 0.0;
    }
}

double smoothedEscape(int it, double zr, double zi, double power) {
    return smoothedEscapeGivenLog(it, zr, zi, std::log(power));
}

void normalizeVector(Vec3f& v) {
    float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    if (length == 0.0f || std::isnan(length)) length = 1.0f;
    v.x = v.x / length;
    v.y = v.y / length;
    v.z = v.z / length;
}

Vec3f triangleNormal(Vec3f p1, Vec3f p2, Vec3f p3) {
    const Vec3f a{p1.x - p2.x, p1.y - p2.y, p1.z - p2.z};
    const Vec3f b{p2.x - p3.x, p2.y - p3.y, p2.z - p3.z};
    Vec3f n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    normalizeVector(n);
    return n;
}

GeometryStatus generateSurface(ViewState& view) {
    if (surfaceUnchanged(view)) return GeometryStatus::ok;
    if (!meshSizeFitsMemory(view.meshSize)) return GeometryStatus::outOfMemory;
    const int side = view.meshSize + 1;
    const std::size_t count =
        side > 0 ? static_cast<std::size_t>(side) * static_cast<std::size_t>(side) : 0;
    // A mesh of the same size is refilled in place; every array entry is
    // written again below, except the heights and shades of an unknown
    // surface type, which are cleared to stay 0 as in a new mesh.
    const bool reuse = hasMesh(view) && view.meshNodeCount == count;
    NewMesh mesh;
    if (!reuse && !allocateMesh(mesh, count)) return GeometryStatus::outOfMemory;

    setupGridFrame(view);
    const bool knownType = view.surfaceType >= 0 && view.surfaceType <= 4;
    if (reuse && !knownType) {
        std::fill_n(view.vz.get(), count, 0.0f);
        std::fill_n(view.vshade.get(), count, 0.0f);
    } else if (!reuse) {
        installMesh(view, mesh);
    }
    view.meshNodeCount = count;
    computeNodes(view);
    if (!cancelRequested(currentCancelFlag())) {
        computeNormals(view);
        fillEdgeNormals(view);
    }
    // A cancelled generation leaves nothing worth remembering.
    if (cancelRequested(currentCancelFlag()))
        view.surfaceMemo.clear();
    else
        rememberSurface(view);
    return GeometryStatus::ok;
}

}  // namespace velmora
