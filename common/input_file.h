// Opening a file to read without surprises: the open never blocks (a FIFO
// with no writer would wait for ever), and anything but a regular file (a
// FIFO, a device, a folder) is refused before a byte is read, so that it
// cannot hang the program or pass for a file full of zeros.
#pragma once

#include <optional>
#include <string>

namespace velmora {

struct InputFile {
    int fd = -1;                       // open for blocking reads; -1 on failure
    std::optional<std::string> error;  // "Cannot read \"PATH\": REASON"
};

// The caller closes fd.
InputFile openRegularFile(const std::string& path);

}  // namespace velmora
