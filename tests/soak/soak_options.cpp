/*
 * Turns the environment into SoakOptions. Each number passes through parseCount, and the caller
 * then applies its own upper limit where it has one. A bad value adds a line to error but does not
 * stop the reading, so several faults are reported together and the options still hold at least
 * one seed.
 */
#include "soak_options.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <random>

namespace velmora::soak {

std::optional<std::uint64_t> parseCount(const std::string& text) {
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at, ++digits) {
        const auto digit = static_cast<std::uint64_t>(text[at] - '0');
        // Tests before multiplying, as unsigned overflow would wrap silently. After
        // 1844674407370955161 a digit 5 still fits and gives the largest value; a 6 is refused.
        if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
    // Refuses blank text, signs and leftovers such as "12x" or "1 2".
    if (digits == 0 || at != text.size()) return std::nullopt;
    return value;
}

SoakOptions soakOptionsFromEnvironment(std::string& error) {
    SoakOptions options;
    const char* seed = std::getenv("VELMORA_SOAK_SEED");
    if (seed && std::string(seed) == "random") {
        std::random_device device;
        options.seeds = {(static_cast<std::uint64_t>(device()) << 32) ^ device()};
    } else if (const auto value = seed && *seed ? parseCount(seed) : std::nullopt) {
        options.seeds = {*value};
    } else {
        // An unset or empty variable takes the fixed seeds without a complaint.
        if (seed && *seed)
            error += "VELMORA_SOAK_SEED is neither a whole number nor \"random\": \"" +
                     std::string(seed) + "\"\n";
        options.seeds.assign(std::begin(kFixedSeeds), std::end(kFixedSeeds));
        options.fixedSeeds = true;
    }
    options.seed = options.seeds.front();
    if (const char* commands = std::getenv("VELMORA_SOAK_COMMANDS"); commands && *commands) {
        const auto value = parseCount(commands);
        if (value && *value <= 10'000'000)
            options.commands = static_cast<int>(*value);
        else
            error +=
                "VELMORA_SOAK_COMMANDS is not a usable count: \"" + std::string(commands) + "\"\n";
    }
    if (const char* skip = std::getenv("VELMORA_SOAK_SKIP"); skip && *skip) {
        std::string list = skip;
        std::size_t from = 0;
        // The <= lets a trailing comma count: "12," leaves an empty last piece, which is reported.
        // Numbers read before a bad piece stay skipped.
        while (from <= list.size()) {
            const std::size_t comma = std::min(list.find(',', from), list.size());
            const auto id = parseCount(list.substr(from, comma - from));
            if (!id || *id > 65535) {
                error += "VELMORA_SOAK_SKIP is not a list of command numbers: \"" + list + "\"\n";
                break;
            }
            options.skipped.push_back(static_cast<int>(*id));
            from = comma + 1;
        }
    }
    // Empty and "0" mean off; any other text turns tracing on.
    if (const char* trace = std::getenv("VELMORA_SOAK_TRACE"))
        options.trace = *trace && std::string(trace) != "0";
    return options;
}

}  // namespace velmora::soak
