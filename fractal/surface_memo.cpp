#include "fractal/surface_memo.h"

#include <bit>

namespace velmora {

namespace {

class MemoWriter {
public:
    void add(int value) { bits_.push_back(static_cast<std::uint32_t>(value)); }
    void add(float value) { bits_.push_back(std::bit_cast<std::uint32_t>(value)); }
    void add(double value) { bits_.push_back(std::bit_cast<std::uint64_t>(value)); }
    void add(std::size_t value) { bits_.push_back(value); }
    void add(const Quat& q) {
        for (double part : {q.r, q.i, q.j, q.k}) add(part);
    }
    void add(const MeshArray& array) {
        bits_.push_back(reinterpret_cast<std::uintptr_t>(array.get()));
    }
    template <typename... Fields>
    void addAll(const Fields&... fields) {
        (add(fields), ...);
    }
    std::vector<std::uint64_t> take() { return std::move(bits_); }

private:
    std::vector<std::uint64_t> bits_;
};

}  // namespace

std::vector<std::uint64_t> surfaceMemoOf(const ViewState& v) {
    MemoWriter memo;
    // What the generation reads: the mesh and picture size, the iteration,
    // the relief and the side of the normals.
    memo.addAll(v.meshSize, v.magnification, v.imageWidth, v.imageHeight, v.formula,
                v.maxIterations, v.juliaMode, v.surfacePlotMode, v.cr, v.ci, v.cj, v.ck,
                v.surfaceType, v.sFactor01, v.sFactor02, v.sFactor03, v.sFactor04,
                v.highlightsOnTop);
    // What it writes besides the arrays, and which arrays it filled.
    memo.addAll(v.gridN, v.gridN2, v.nsq, v.xMin, v.yMin, v.stepX, v.stepY, v.stepZ, v.power,
                v.sliceIndex, v.sampleX, v.sampleY, v.sampleZ, v.iterZ, v.iterZPrev, v.iterC,
                v.cAbsSum, v.iterations, v.towerSum, v.meshNodeCount);
    for (const MeshArray* array : meshArraysOf(v)) memo.add(*array);
    return memo.take();
}

}  // namespace velmora
