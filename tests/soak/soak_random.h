// The random choices of a soak run: a fixed generator and our own reduction
// to ranges, so that a seed gives the same sequence with any standard
// library.
#pragma once

#include <cstdint>
#include <limits>
#include <random>
#include <span>

namespace velmora::soak {

class SoakRandom {
public:
    explicit SoakRandom(std::uint64_t seed) : engine_(seed) {}

    // Uniform in 0 .. n - 1; n > 0.
    std::uint64_t below(std::uint64_t n) {
        // Rejection keeps every value equally likely.
        const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() -
                                    std::numeric_limits<std::uint64_t>::max() % n;
        std::uint64_t value = engine_();
        while (value >= limit) value = engine_();
        return value % n;
    }
    // Uniform in low .. high, both included.
    int between(int low, int high) {
        return low + static_cast<int>(below(static_cast<std::uint64_t>(high - low) + 1));
    }
    // Uniform in [low, high).
    double real(double low, double high) {
        const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
        return low + (high - low) * unit;
    }
    // True with probability percent / 100.
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }

    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[below(items.size())];
    }

private:
    std::mt19937_64 engine_;
};

}  // namespace velmora::soak
