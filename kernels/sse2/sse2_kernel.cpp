// The classification kernel for SSE2, which every x86-64 processor has: two
// lanes per vector.
#include "kernels/classify_kernel.h"

#if defined(__x86_64__)
#include <emmintrin.h>

#include <cstdint>

namespace velmora {
namespace sse2_kernel {

inline constexpr KernelKind kKind = KernelKind::sse2;
inline constexpr int kWidth = 2;
inline constexpr int kGroup = 4;
using MaskBits = long long __attribute__((vector_size(16)));

inline std::uint32_t laneBits(MaskBits m) {
    return static_cast<std::uint32_t>(_mm_movemask_pd(__builtin_bit_cast(__m128d, m)));
}

inline __m128d squareRoot(__m128d v) { return _mm_sqrt_pd(v); }
inline __m128 squareRoot(__m128 v) { return _mm_sqrt_ps(v); }

using LaneSet = MaskBits;

#include "kernels/classify_kernel_body.h"

}  // namespace sse2_kernel

const ClassifyKernel* sse2Kernel() { return &sse2_kernel::kKernel; }

}  // namespace velmora

#else

const velmora::ClassifyKernel* velmora::sse2Kernel() { return nullptr; }

#endif
