// A long random run of the viewer: one application, thousands of commands
// from the menus and the tool bar, keys, dialogs answered with good and bad
// values, windows opened, arranged and closed while they calculate, and idle
// time in between so that calculations run, end and get interrupted. After
// every command the program's invariants are checked; a violation names the
// seed and the step, and the seed repeats the run (VELMORA_SOAK_SEED).
#include <gtest/gtest.h>
#include <malloc.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "crash_report.h"
#include "soak_run.h"

namespace velmora::soak {
namespace {

// A command that has not returned after this long hangs.
constexpr std::chrono::seconds kHangPatience{120};
// Resident-set growth allowed between the end of the warm-up and the end of
// the run. The pictures, meshes and point lists of up to five windows come
// and go (the resident set moves by some 60 MiB with them); what a command
// left behind every time would add up beyond it over thousands of commands.
#ifdef VELMORA_SOAK_SANITIZED
// The sanitizer's quarantine keeps up to 256 MiB of freed memory.
constexpr long kAllowedGrowthKiB = 400 * 1024;
#else
constexpr long kAllowedGrowthKiB = 128 * 1024;
#endif

// The resident set once the allocator has given its free pages back, so that
// what is measured is what the program holds rather than the highest water
// mark of the heap.
long residentKiB() {
    malloc_trim(0);
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// commandsRun and those it could choose from to commandsKnown.
void soakOneSeed(const SoakOptions& options, std::set<std::string>& commandsRun,
                 std::set<std::string>& commandsKnown) {
    std::printf(
        "soak: seed %llu, %d commands (VELMORA_SOAK_SEED=%llu VELMORA_SOAK_COMMANDS=%d repeat "
        "it)\n",
        static_cast<unsigned long long>(options.seed), options.commands,
        static_cast<unsigned long long>(options.seed), options.commands);
    std::fflush(stdout);

    setCrashReport("the start\n");
    HangWatchdog watchdog(kHangPatience);
    watchdog.beat("the start");
    SoakRun run(options);
    if (const Violation problem = run.start()) FAIL() << "start: " << *problem;
    run.setWatchdog(&watchdog);

    // Memory is measured once the run has had every kind of window and
    // picture, and again at the end.
    const int warmUp = std::min(options.commands / 5, 300);
    long warmUpKiB = residentKiB();
    std::string residentCourse;
    QElapsedTimer clock;
    clock.start();
    for (int index = 0; index < options.commands; ++index) {
        if (const Violation problem = run.step(index)) {
            ADD_FAILURE() << *problem << "\n" << run.where();
            run.finish();
            return;
        }
        if (index + 1 == warmUp) warmUpKiB = residentKiB();
        // The course of the resident set, for a look at slow growth.
        if (options.commands >= 10 && (index + 1) % (options.commands / 10) == 0) {
            residentCourse += ' ';
            residentCourse += std::to_string(residentKiB() / 1024);
        }
    }
    const long endKiB = residentKiB();
    std::printf("soak: resident MiB after each tenth of the run:%s\n", residentCourse.c_str());
    std::printf("%s\n", run.summary().c_str());
    std::printf("soak: %d commands in %.1f s; resident %ld KiB after warm-up, %ld KiB at the end\n",
                options.commands, static_cast<double>(clock.elapsed()) / 1000.0, warmUpKiB, endKiB);
    EXPECT_LE(endKiB - warmUpKiB, kAllowedGrowthKiB)
        << "the resident set grew by " << (endKiB - warmUpKiB) / 1024 << " MiB; seed "
        << options.seed;
    run.addCommandNames(commandsRun, commandsKnown);
    run.setWatchdog(nullptr);
    setCrashReport("the closing of the program\n");
    watchdog.beat("the closing of the program");
    run.finish();
    setCrashReport("the end of the process, after the run\n");
}

TEST(Soak, RandomCommandsKeepTheViewerConsistent) {
    std::string optionProblems;
    const SoakOptions options = soakOptionsFromEnvironment(optionProblems);
    ASSERT_TRUE(optionProblems.empty()) << optionProblems;

    installCrashReport();
    std::set<std::string> commandsRun;
    std::set<std::string> commandsKnown;
    for (const std::uint64_t seed : options.seeds) {
        SoakOptions one = options;
        one.seed = seed;
        soakOneSeed(one, commandsRun, commandsKnown);
        if (::testing::Test::HasFailure()) return;
    }
    // The fixed seeds are chosen to run every command at least once.
    if (options.fixedSeeds && options.commands >= kDefaultCommands) {
        std::vector<std::string> neverRun;
        std::set_difference(commandsKnown.begin(), commandsKnown.end(), commandsRun.begin(),
                            commandsRun.end(), std::back_inserter(neverRun));
        EXPECT_TRUE(neverRun.empty())
            << "the fixed seeds never ran: " << ::testing::PrintToString(neverRun);
    }
}

}  // namespace
}  // namespace velmora::soak
