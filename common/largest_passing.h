// The largest whole number from `low` up to INT_MAX that a monotone test
// passes (the test passes up to some number and fails above it), found by
// bisection; `low` when even that fails.
#pragma once

#include <limits>

namespace velmora {

template <class Test>
int largestPassing(int low, Test passes) {
    int high = std::numeric_limits<int>::max();
    while (low < high) {
        const int middle = static_cast<int>(low + (static_cast<long long>(high) - low + 1) / 2);
        if (passes(middle))
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

}  // namespace velmora
