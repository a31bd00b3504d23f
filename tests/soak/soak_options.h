// What a soak run does: its seed, its length and whether it traces every
// command. Read from the environment so that a failing run can be repeated
// exactly:
//   VELMORA_SOAK_SEED=<n>       the random sequence (default: a fresh one)
//   VELMORA_SOAK_COMMANDS=<n>   commands to run (default: kDefaultCommands)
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
inline constexpr int kDefaultCommands = 1500;
#else
inline constexpr int kDefaultCommands = 3000;
#endif

struct SoakOptions {
    std::uint64_t seed = 0;
    int commands = kDefaultCommands;
    bool trace = false;
    std::vector<int> skipped;
};

// A whole decimal number (blanks around it allowed), or nothing.
std::optional<std::uint64_t> parseCount(const std::string& text);

// The options from the environment; a seed not given is drawn afresh. An
// unreadable value is reported in error and the default used.
SoakOptions soakOptionsFromEnvironment(std::string& error);

}  // namespace velmora::soak
