// Opening a file to read without surprises: the open never blocks (a FIFO
// with no writer would wait for ever), and anything but a regular file (a
// FIFO, a device, a folder) is refused before a byte is read, so that it
// cannot hang the program or pass for a file full of zeros.
#pragma once

#include <cstddef>
#include <string>

#include "common/expected.h"

namespace velmora {

// A descriptor open for blocking reads, which the caller closes, or the
// reason there is none: "Cannot read \"PATH\": REASON".
Expected<int> openRegularFile(const std::string& path);

// The first `limit` bytes of a regular file (all of a shorter one), or why
// they cannot be read. No more is read, so a huge file costs no more.
Expected<std::string> readFileStart(const std::string& path, std::size_t limit);

}  // namespace velmora
