// A flag that a long computation checks now and then: set from another
// thread, it makes the computation stop early, its result to be thrown away.
// The iterations check it every few thousand steps, so that even a limit of
// billions of iterations stops within a millisecond or so; a computation that
// is not cancelled gives the same result to the bit as one without the flag.
#pragma once

#include <atomic>

namespace velmora {

using CancelFlag = std::atomic<bool>;

// Iterations between two looks at the flag (a power of two).
inline constexpr int kIterationsPerCancelCheck = 4096;

inline bool cancelRequested(const CancelFlag* flag) {
    return flag != nullptr && flag->load(std::memory_order_relaxed);
}

// The flag that computations started on this thread check (null: none).
const CancelFlag* currentCancelFlag();

// Makes flag the current one of this thread for the scope's lifetime.
class CancelScope {
public:
    explicit CancelScope(const CancelFlag* flag);
    ~CancelScope();
    CancelScope(const CancelScope&) = delete;
    CancelScope& operator=(const CancelScope&) = delete;

private:
    const CancelFlag* previous_;
};

}  // namespace velmora
