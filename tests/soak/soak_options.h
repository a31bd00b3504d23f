// What a soak run does: its seeds, its length and whether it traces every
// command. Read from the environment so that a failing run can be repeated
// exactly:
//   VELMORA_SOAK_SEED=<n>       the random sequence of the one run (default:
//                               the fixed seeds kFixedSeeds, one run each)
//   VELMORA_SOAK_SEED=random    one run on a fresh random seed
//   VELMORA_SOAK_COMMANDS=<n>   commands of each run (default: kDefaultCommands)
//   VELMORA_SOAK_TRACE=1        print every command as it runs
//   VELMORA_SOAK_SKIP=<id,...>  never choose these command numbers (to look
//                               past a known fault while it is being fixed)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::soak {

#ifdef VELMORA_SOAK_SANITIZED
inline constexpr int kDefaultCommands = 500;
#else
inline constexpr int kDefaultCommands = 1000;
#endif

// The seeds of a run that names none, so that every run of the test suite
// does the same. Together they choose every command at least once (the test
// checks that); a change to the choice of commands may need others.
inline constexpr std::uint64_t kFixedSeeds[] = {1, 2, 3};

struct SoakOptions {
    std::uint64_t seed = 0;            // the seed of the run at hand
    std::vector<std::uint64_t> seeds;  // every seed to run, in order
    bool fixedSeeds = false;           // seeds are kFixedSeeds
    int commands = kDefaultCommands;
    bool trace = false;
    std::vector<int> skipped;
};

// A whole decimal number (blanks around it allowed), or nothing.
std::optional<std::uint64_t> parseCount(const std::string& text);

// The options from the environment. An unreadable value is reported in
// error and the default used.
SoakOptions soakOptionsFromEnvironment(std::string& error);

}  // namespace velmora::soak
