#include "fractal/surface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>

#include "fractal/iteration.h"
#include "fractal/sampling.h"

namespace velmora {

namespace {

struct NewMesh {
    MeshArray vx, vy, vz, vshade, nx, ny, nz;
};

MeshArray allocateArray(std::size_t count) {
    return MeshArray(new (std::nothrow) float[count]());
}

bool allocateMesh(NewMesh& mesh, std::size_t count) {
    for (MeshArray* array : {&mesh.vx, &mesh.vy, &mesh.vz, &mesh.vshade, &mesh.nx, &mesh.ny, &mesh.nz}) {
        *array = allocateArray(count);
        if (!*array) return false;
    }
    return true;
}

void installMesh(ViewState& view, NewMesh& mesh) {
    view.vx = std::move(mesh.vx);
    view.vy = std::move(mesh.vy);
    view.vz = std::move(mesh.vz);
    view.vshade = std::move(mesh.vshade);
    view.nx = std::move(mesh.nx);
    view.ny = std::move(mesh.ny);
    view.nz = std::move(mesh.nz);
}

void updatePower(ViewState& view) {
    if (view.formula == 1) view.power = 2;
    if (view.formula == 2) view.power = 3;
    if (view.formula == 3) view.power = 4;
}

// The height and shade of one node, after its iteration.
void nodeHeight(ViewState& view, std::size_t idx, float x, float y) {
    const int type = view.surfaceType;
    if (type == 0) {
        view.vz[idx] = 0;
        view.vshade[idx] = static_cast<float>(view.iterations);
        return;
    }
    if (type < 1 || type > 4) return;
    const double h = surfaceRelief(type, view.sFactor01, view.sFactor03, x, y);
    view.vz[idx] = static_cast<float>(h);
    view.vz[idx] = static_cast<float>(
        view.vz[idx] + view.sFactor02 * smoothedEscape(view.iterations, view.iterZ.r, view.iterZ.i,
                                                       view.power));
    if (type == 3 && view.iterations >= view.maxIterations) {
        view.towerSum = std::fabs(view.towerSum);
        if (view.towerSum > 100) view.towerSum = 100;
        view.vz[idx] = static_cast<float>(view.vz[idx] + view.towerSum * view.sFactor04);
    }
    view.vshade[idx] = view.vz[idx];
}

void computeNodes(ViewState& view) {
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    float x = static_cast<float>(view.xMin);
    for (int i = 0; i <= view.gridN; ++i) {
        float y = static_cast<float>(view.yMin);
        for (int j = 0; j <= view.gridN2; ++j) {
            const std::size_t idx = static_cast<std::size_t>(i) * stride + static_cast<std::size_t>(j);
            view.vx[idx] = x;
            view.vy[idx] = y;
            view.sampleX = x;
            view.sampleY = y;
            view.sampleZ = 0;
            iterateQuaternion(view);
            updatePower(view);
            nodeHeight(view, idx, x, y);
            y = static_cast<float>(y + view.stepY);
        }
        x = static_cast<float>(x + view.stepX);
    }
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

// Normals of the triangles (i−1, j−1), (i−1, j), (i, j); the loop counts the
// rows with sliceIndex, which is left past the last row.
void computeNormals(ViewState& view) {
    const std::size_t stride = static_cast<std::size_t>(view.nsq);
    for (view.sliceIndex = 1; view.sliceIndex <= view.gridN; ++view.sliceIndex) {
        const std::size_t i = static_cast<std::size_t>(view.sliceIndex);
        for (std::size_t j = 1; j <= static_cast<std::size_t>(view.gridN2); ++j) {
            const Vec3f n = triangleNormal(nodePoint(view, (i - 1) * stride + j - 1),
                                           nodePoint(view, (i - 1) * stride + j),
                                           nodePoint(view, i * stride + j));
            storeNormal(view, i * stride + j, n);
        }
    }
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
    for (std::size_t j = 0; j <= cols; ++j) copyNormal(view, j, stride + std::max<std::size_t>(j, 1));
}

}  // namespace

double surfaceRelief(int surfaceType, double f1, double f3, float x, float y) {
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
    const double f = std::sqrt(zr * zr + 2 * zi * zi + 2);
    return (it - 1) - std::log(std::fabs(std::log(f))) / std::log(power);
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
    if (!meshSizeFitsMemory(view.meshSize)) return GeometryStatus::outOfMemory;
    const int side = view.meshSize + 1;
    const std::size_t count =
        side > 0 ? static_cast<std::size_t>(side) * static_cast<std::size_t>(side) : 0;
    NewMesh mesh;
    if (!allocateMesh(mesh, count)) return GeometryStatus::outOfMemory;

    view.gridN = view.meshSize;
    view.gridN2 = view.meshSize;
    view.nsq = std::max(view.gridN, view.gridN2) + 1;
    installMesh(view, mesh);
    view.meshNodeCount = count;
    computeSamplingWindow(view);
    computeNodes(view);
    computeNormals(view);
    fillEdgeNormals(view);
    return GeometryStatus::ok;
}

}  // namespace velmora
