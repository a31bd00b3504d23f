// The classification kernel in portable code: the compiler's generic vectors
// of two lanes, no instruction-set specifics. It runs wherever the program
// builds.
#include <cmath>
#include <cstdint>

#include "kernels/classify_kernel.h"

namespace velmora {
namespace portable_kernel {

inline constexpr KernelKind kKind = KernelKind::portable;
inline constexpr int kWidth = 2;
inline constexpr int kGroup = 4;
using MaskBits = long long __attribute__((vector_size(kWidth * 8)));

inline std::uint32_t laneBits(MaskBits m) {
    std::uint32_t bits = 0;
    for (int lane = 0; lane < kWidth; ++lane)
        if (m[lane] != 0) bits |= 1u << lane;
    return bits;
}

using RootVec = double __attribute__((vector_size(kWidth * 8)));
using FloatRootVec = float __attribute__((vector_size(kWidth * 8)));

inline RootVec squareRoot(RootVec v) {
    for (int lane = 0; lane < kWidth; ++lane) v[lane] = std::sqrt(v[lane]);
    return v;
}

inline FloatRootVec squareRoot(FloatRootVec v) {
    for (int lane = 0; lane < kWidth * 2; ++lane) v[lane] = std::sqrt(v[lane]);
    return v;
}

using LaneSet = MaskBits;

#include "kernels/classify_kernel_body.h"

}  // namespace portable_kernel

const ClassifyKernel* portableKernel() { return &portable_kernel::kKernel; }

}  // namespace velmora
