// The batch renderer's command line: the option table, the parser built on
// it and the help text drawn from it.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/expected.h"
#include "tools/batch_options.h"

namespace velmora {

inline constexpr std::string_view kProgramName = "velmora-render";

// One option. An option with a value name takes a value ("--mesh 80" or
// "--mesh=80"); one without is a flag. apply() stores the value in the
// options, or fails with what is wrong with it.
struct OptionRow {
    char shortName;  // '\0': long form only
    std::string_view longName;
    std::string_view valueName;
    std::string_view help;
    Status (*apply)(BatchOptions& options, std::string_view value);
};

std::span<const OptionRow> optionTable();

// The options, or the usage error when the command line is wrong.
using ParsedCommandLine = Expected<BatchOptions>;

// Reads the arguments after the program name.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The text of --help.
std::string helpText();

// What follows a usage error on stderr.
std::string usageHint();

// The text of --version.
std::string versionText();

}  // namespace velmora
