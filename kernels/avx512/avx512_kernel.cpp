// The classification kernel for AVX-512: eight lanes per vector. Built with
// a target attribute, so the rest of the program runs on any x86-64.
#include "kernels/classify_kernel.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <cstdint>

// Clang has no target pragma; its attribute push does the same. Both keep
// -ffp-contract=off, so no product is fused into a sum.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,no-fma")
#endif

namespace velmora {
namespace avx512_kernel {

inline constexpr KernelKind kKind = KernelKind::avx512;
inline constexpr int kWidth = 8;
inline constexpr int kGroup = 4;
using MaskBits = long long __attribute__((vector_size(64)));

inline std::uint32_t laneBits(MaskBits m) {
    const __m512i bits = __builtin_bit_cast(__m512i, m);
    return _mm512_test_epi64_mask(bits, bits);
}

// The zero-masked forms with every lane set: GCC 12 warns about the
// undefined pass-through value of the plain ones.
inline __m512d squareRoot(__m512d v) { return _mm512_maskz_sqrt_pd(0xff, v); }
inline __m512 squareRoot(__m512 v) { return _mm512_maskz_sqrt_ps(0xffff, v); }

// The scan keeps its lanes in mask registers: a compare under a mask
// updates them in one instruction.
using LaneSet = __mmask8;

inline std::uint32_t laneBits(LaneSet lanes) { return lanes; }

inline LaneSet keepBelow(LaneSet lanes, __m512d value, __m512d bound) {
    return _mm512_mask_cmp_pd_mask(lanes, value, bound, _CMP_NGE_UQ);
}

inline __m512d blend(LaneSet lanes, __m512d yes, __m512d no) {
    return _mm512_mask_mov_pd(no, lanes, yes);
}

inline MaskBits countLanes(MaskBits count, LaneSet lanes) {
    return _mm512_mask_add_epi64(count, lanes, count, _mm512_set1_epi64(1));
}

#include "kernels/classify_kernel_body.h"

}  // namespace avx512_kernel

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

const ClassifyKernel* avx512Kernel() { return &avx512_kernel::kKernel; }

}  // namespace velmora

#else

const velmora::ClassifyKernel* velmora::avx512Kernel() { return nullptr; }

#endif
