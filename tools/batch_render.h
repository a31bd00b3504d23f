// One run of the batch renderer: a view built and stepped exactly as the
// viewer's window does it, then the files the options ask for.
#pragma once

#include "common/expected.h"
#include "tools/batch_options.h"
#include "tools/progress_bar.h"

namespace velmora {

// Fails with a message when a file could not be read or written or the
// geometry did not fit memory.
Status runBatch(const BatchOptions& options, ProgressBar& progress);

}  // namespace velmora
