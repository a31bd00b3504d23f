// A few worker threads for one piece of work split into numbered tasks. The
// caller takes part and returns when every task is done; results go to
// per-task slots, so the caller joins them in task order.
#pragma once

#include <cstddef>
#include <functional>

namespace velmora {

// Threads a calculation uses: the set number, else VELMORA_THREADS, else the
// processor count (at most 8).
int calculationThreads();

// Sets the thread count (0: back to the automatic one).
void setCalculationThreads(int threads);

// Runs task(0) … task(count − 1) on up to calculationThreads() threads. An
// exception from a task is rethrown here once every thread has stopped.
void runTasks(std::size_t count, const std::function<void(std::size_t)>& task);

}  // namespace velmora
