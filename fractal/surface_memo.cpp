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

// Every input by its bits. The binding names each field of SurfaceInputs, so
// a field added there stops this from compiling until it is added here too.
void addInputs(MemoWriter& memo, const SurfaceInputs& inputs) {
    const auto& [meshSize, maxIterations, cr, ci, cj, ck, juliaMode, formula, magnification,
                 imageWidth, imageHeight, surfacePlotMode, surfaceType, sFactor01, sFactor02,
                 sFactor03, sFactor04, highlightsOnTop] = inputs;
    memo.addAll(meshSize, maxIterations, cr, ci, cj, ck, juliaMode, formula, magnification,
                imageWidth, imageHeight, surfacePlotMode, surfaceType, sFactor01, sFactor02,
                sFactor03, sFactor04, highlightsOnTop);
}

}  // namespace

std::vector<std::uint64_t> surfaceMemoOf(const ViewState& v) {
    MemoWriter memo;
    addInputs(memo, surfaceInputsOf(v));
    // What it writes besides the arrays, and which arrays it filled.
    memo.addAll(v.gridN, v.gridN2, v.nsq, v.xMin, v.yMin, v.stepX, v.stepY, v.stepZ, v.power,
                v.sliceIndex, v.sampleX, v.sampleY, v.sampleZ, v.iterZ, v.iterZPrev, v.iterC,
                v.cAbsSum, v.iterations, v.towerSum, v.meshNodeCount);
    for (const MeshArray* array : meshArraysOf(v)) memo.add(*array);
    return memo.take();
}

}  // namespace velmora
