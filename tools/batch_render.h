// One run of the batch renderer: a view built and stepped exactly as the
// viewer's window does it, then the files the options ask for.
#pragma once

#include <optional>
#include <string>

#include "tools/batch_options.h"
#include "tools/progress_bar.h"

namespace velmora {

// Returns an error message (a file that could not be read or written, or
// geometry that did not fit memory), or nothing on success.
std::optional<std::string> runBatch(const BatchOptions& options, ProgressBar& progress);

}  // namespace velmora
