// Rewriting a file in place, for a target that must keep its inode (a file
// with several hard links, or one in a folder where no new file can be
// made), without ever leaving it half written.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

struct InPlaceOutcome {
    int code = 0;              // errno value, 0 when the file holds the new bytes
    bool inTemporary = false;  // the failure was in the backup or the source
    bool restored = true;      // the file holds its older bytes again (or was not touched)
};

// Puts the first `size` bytes of the open file `source` into the regular
// file at path: its older bytes are first copied to a nameless file in
// backupFolder, then the new bytes are written over them and the length
// set, and made durable. Should that fail (a full disk, a device error),
// the older bytes are written back. SIGINT and SIGTERM wait until it is
// done.
InPlaceOutcome rewriteInPlace(const std::string& path, int source, std::uint64_t size,
                              const std::string& backupFolder);

// Copies `size` bytes from the start of `from` to the start of `to`, or,
// toStream, to wherever `to` is (a pipe, a device). Says which side failed
// with which errno value.
struct CopyOutcome {
    int readError = 0;
    int writeError = 0;
    bool ok() const { return readError == 0 && writeError == 0; }
};
CopyOutcome copyFileStart(int from, int to, std::uint64_t size, bool toStream = false);

}  // namespace velmora
