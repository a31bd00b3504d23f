/*
 * Chooses the kernel that calculations run on. A kind is usable when this build contains it and
 * the processor supports its instructions. activeKernel() prefers a forced kind, which may change
 * between calls, over the automatic one, which is settled at first use; kernelFor() then turns the
 * kind into a function table, or null for the scalar path.
 */
#include "kernels/classify_kernel.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <optional>

#include "fractal/formulas.h"

namespace velmora {

namespace {

struct KernelName {
    KernelKind kind;
    std::string_view name;
};

constexpr std::array<KernelName, 5> kKernelNames{{{KernelKind::scalar, "scalar"},
                                                  {KernelKind::portable, "portable"},
                                                  {KernelKind::sse2, "sse2"},
                                                  {KernelKind::avx2, "avx2"},
                                                  {KernelKind::avx512, "avx512"}}};

bool processorRuns(KernelKind kind) {
#if defined(__x86_64__)
    switch (kind) {
        case KernelKind::avx512:
            return __builtin_cpu_supports("avx512f");
        case KernelKind::avx2:
            return __builtin_cpu_supports("avx2");
        // SSE2 is part of the x86-64 baseline, so it needs no test at run time.
        default:
            return true;
    }
#else
    return kind == KernelKind::scalar || kind == KernelKind::portable;
#endif
}

const ClassifyKernel* builtKernel(KernelKind kind) {
    switch (kind) {
        case KernelKind::portable:
            return portableKernel();
        case KernelKind::sse2:
            return sse2Kernel();
        case KernelKind::avx2:
            return avx2Kernel();
        case KernelKind::avx512:
            return avx512Kernel();
        default:
            return nullptr;
    }
}

KernelKind bestKernel() {
    for (KernelKind kind : {KernelKind::avx512, KernelKind::avx2, KernelKind::sse2})
        if (kernelAvailable(kind)) return kind;
    return KernelKind::portable;
}

// The environment's choice, else the best; read once.
KernelKind automaticKernel() {
    static const KernelKind kind = [] {
        const char* text = std::getenv("VELMORA_KERNEL");
        // An unknown name or an unavailable kernel falls through without a message: "avx512" on a
        // processor that lacks it ends in bestKernel().
        if (text != nullptr)
            if (std::optional<KernelKind> named = kernelFromName(text))
                if (kernelAvailable(*named)) return *named;
        return bestKernel();
    }();
    return kind;
}

// -1: no kernel forced; otherwise the forced KernelKind.
std::atomic<int> forcedKernel{-1};

}  // namespace

bool kernelAvailable(KernelKind kind) {
    // Scalar has no function table, so builtKernel() gives null for it and the test below would
    // wrongly call it unavailable.
    if (kind == KernelKind::scalar) return true;
    return builtKernel(kind) != nullptr && processorRuns(kind);
}

KernelKind activeKernel() {
    const int forced = forcedKernel.load(std::memory_order_relaxed);
    // KernelKind::scalar is 0, so the comparison must include 0, or forcing scalar would look like
    // no force at all.
    return forced >= 0 ? static_cast<KernelKind>(forced) : automaticKernel();
}

bool forceKernel(std::optional<KernelKind> kind) {
    if (!kind) {
        forcedKernel.store(-1, std::memory_order_relaxed);
        return true;
    }
    // Checking before the store keeps forcedKernel at -1 or an available kind, which is why
    // activeKernel() does not check again.
    if (!kernelAvailable(*kind)) return false;
    forcedKernel.store(static_cast<int>(*kind), std::memory_order_relaxed);
    return true;
}

std::string_view kernelName(KernelKind kind) {
    for (const KernelName& entry : kKernelNames)
        if (entry.kind == kind) return entry.name;
    return {};
}

// The whole name must match, case included: "avx2" is found, "AVX2" gives nullopt.
std::optional<KernelKind> kernelFromName(std::string_view name) {
    for (const KernelName& entry : kKernelNames)
        if (entry.name == name) return entry.kind;
    return std::nullopt;
}

const ClassifyKernel* kernelFor(const IterationSetup& setup) {
    if (setup.maxIterations <= 0 || !formulaOf(setup.formula)) return nullptr;
    // When scalar is active this is null as well, so callers need just one test for the scalar
    // path.
    return builtKernel(activeKernel());
}

}  // namespace velmora
