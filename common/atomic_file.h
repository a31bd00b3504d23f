// Whole-file reading and writing with nothing lost: a write goes to a
// temporary file in the same folder and replaces the target by a rename only
// once every byte is on disk, so a failed write leaves any older file as it
// was and no partial file behind.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Writes bytes to path atomically. Returns an error message naming the file,
// or nothing on success.
std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes);

struct FileContents {
    std::string bytes;
    std::optional<std::string> error;  // set when the file could not be read
};

// Reads a whole file; the error names the file and the reason.
FileContents readWholeFile(const std::string& path);

}  // namespace velmora
