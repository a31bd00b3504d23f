// A few worker threads for one piece of work split into numbered tasks. The
// caller takes part and returns when every task is done; results go to
// per-task slots, so the caller joins them in task order. The helper threads
// start on first use and wait between calls until the program exits.
#pragma once

#include <cstddef>
#include <functional>
#include <thread>

namespace velmora {

// The processors the calling thread may run on (taskset, a container's CPU
// set), which may be fewer than the machine has.
int usableProcessors();

// Threads a calculation uses: the set number, else VELMORA_THREADS, else the
// usable processors at the first call (at most 64).
int calculationThreads();

// Sets the thread count (0: back to the automatic one).
void setCalculationThreads(int threads);

// Runs task(0) … task(count − 1) on up to calculationThreads() threads: as
// many of them as the system lets start (at least the calling thread), with
// the same results whatever their number. An
// exception from a task is rethrown here once every thread has stopped. A
// call made from inside a task, while another thread's call has the helpers,
// or in a child forked off after they started, runs its tasks on the calling
// thread alone.
void runTasks(std::size_t count, const std::function<void(std::size_t)>& task);

// Starts a thread running body, as std::thread does: std::system_error when
// the system has none to give (a process or memory limit).
std::thread startThread(std::function<void()> body);

// Threads started from now on (every worker and background job) run at the
// calling thread's nice value raised by increment, so that they give the
// processor up to it, and to the rest of the desktop, as soon as it has
// something to do; 0 starts them as the caller again.
void lowerStartedThreadsPriority(int increment);

// For tests: the next `starts` thread starts succeed and later ones fail as
// with EAGAIN; a negative number lifts the limit.
void limitThreadStartsForTesting(int starts);

}  // namespace velmora
