// The classification kernel for AVX2: four lanes per vector. Built with
// a target attribute, so the rest of the program runs on any x86-64.
#include "kernels/classify_kernel.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

// Clang has no target pragma; its attribute push does the same. Both keep
// -ffp-contract=off, so no product is fused into a sum.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,no-fma")
#endif

namespace velmora {
namespace avx2_kernel {

inline constexpr KernelKind kKind = KernelKind::avx2;
inline constexpr int kWidth = 4;
// Two vectors at a time: with four, the quaternions and their constants
// spill from the 16 ymm registers to the stack at every iteration, and the
// kernel classified the boundary lattice more slowly than SSE2's (on a
// Zen 3; with two it is twice as fast as with four, and the scan a tenth).
inline constexpr int kGroup = 2;
using MaskBits = long long __attribute__((vector_size(32)));

inline std::uint32_t laneBits(MaskBits m) {
    return static_cast<std::uint32_t>(_mm256_movemask_pd(__builtin_bit_cast(__m256d, m)));
}

inline __m256d squareRoot(__m256d v) { return _mm256_sqrt_pd(v); }
inline __m256 squareRoot(__m256 v) { return _mm256_sqrt_ps(v); }

using LaneSet = MaskBits;

#include "kernels/classify_kernel_body.h"

}  // namespace avx2_kernel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const ClassifyKernel* avx2Kernel() { return &avx2_kernel::kKernel; }

}  // namespace velmora

#else

const velmora::ClassifyKernel* velmora::avx2Kernel() { return nullptr; }

#endif
