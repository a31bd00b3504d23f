// A program's manual page, made at build time from the page's source and the
// program's option table: the source's line "@OPTIONS@" becomes the option
// entries, so that the page lists exactly the options the program reads.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "common/expected.h"

namespace velmora {

inline constexpr std::string_view kOptionsPlaceholder = "@OPTIONS@";

// The page, or why the source cannot take the entries (no placeholder line,
// or more than one).
Expected<std::string> fillManualPage(std::string_view source, std::string_view optionEntries);

// The generator's main: arguments SOURCE PAGE. Writes the page and returns
// the exit status, 0 on success; errors go to stderr.
int writeManualPage(std::span<const std::string_view> arguments, std::string_view optionEntries);

}  // namespace velmora
