// The batch renderer's command line: the option table, the parser built on
// it and the texts drawn from it: --help, the manual page's options and
// README's option table.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/expected.h"
#include "common/option_text.h"
#include "tools/batch_options.h"

namespace velmora {

inline constexpr std::string_view kProgramName = "velmora-render";

// One option: its words (common/option_text.h) and what it does. An option
// with a value name takes a value ("--mesh 80" or "--mesh=80"); one without
// is a flag. apply() stores the value in the options, or fails with what is
// wrong with it.
struct OptionRow : OptionText {
    Status (*apply)(BatchOptions& options, std::string_view value);
};

std::span<const OptionRow> optionTable();

// One file a run writes: the option that names it, where the name is kept,
// and what a name other than "-" must be (null: any name).
struct OutputRow {
    std::string_view option;
    std::optional<std::string> BatchOptions::*name;
    Status (*checkName)(std::string_view name);
};

// The outputs, in the order a usage error names two of them.
std::span<const OutputRow> outputTable();

// The options, or the usage error when the command line is wrong.
using ParsedCommandLine = Expected<BatchOptions>;

// Reads the arguments after the program name.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments);

// The text of --help.
std::string helpText();

// The OPTIONS entries of the manual page, velmora-render(1).
std::string manualOptionEntries();

// The rows of README's option table.
std::string readmeOptionRows();

// What follows a usage error on stderr.
std::string usageHint();

// The text of --version.
std::string versionText();

}  // namespace velmora
