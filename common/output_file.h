// How every file the program writes reaches its target. The rules, in one
// place:
// - A regular file is replaced whole. The bytes go to an unnamed temporary
//   file in the target's folder (O_TMPFILE; where the file system lacks it,
//   a short hidden name ".velmora-XXXXXX" that SIGINT and SIGTERM remove),
//   and it takes the target's name by a rename only once every byte is on
//   disk. A failed write, a full disk or an interrupted program leaves any
//   older file as it was. The new file keeps the old one's mode and, where
//   permitted, its owner; a symbolic link is followed and its target
//   replaced, so the link stays a link.
// - A regular file with more than one hard link is written in place, so
//   that every one of its names shows the new contents.
// - Anything else (a device such as /dev/null, a FIFO, /dev/stdout) is
//   opened and written directly, as a shell's redirection would.
// - A file the user may not write is refused as its open would be. Root may
//   open any file, but a file without any write permission bit (mode 0444)
//   is marked read-only on purpose: it is refused for root too.
// A folder where the file should be is refused ("Is a directory").
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.h"

namespace velmora {

// Where a write failed: at its open (no file changed), or while writing
// (a device error such as a full disk; any older file stays intact).
enum class FileStage { open, write };

struct FileError {
    FileStage stage = FileStage::open;
    int code = 0;  // errno value
    std::string path;

    // "Cannot write \"PATH\": REASON".
    std::string message() const;
};

// A write's outcome: done, or the FileError that stopped it.
using FileStatus = Expected<void, FileError>;

// A file being written. Bytes are collected in a fixed buffer and written as
// it fills; commit() puts the file in place. A file destroyed uncommitted is
// discarded (a temporary file vanishes; a direct target keeps what reached
// it).
class OutputFile {
public:
    explicit OutputFile(const std::string& path);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends bytes; after the first failure it does nothing.
    void write(std::string_view bytes);

    // Writes what is left, makes it durable and puts the file in place.
    FileStatus commit();

    // The first failure so far.
    const std::optional<FileError>& failure() const { return failure_; }

    // Gives up the file as when an error occurred with the given errno value
    // (for example ENOMEM when the bytes cannot be produced).
    void fail(int code);

private:
    enum class Kind { none, direct, unnamed, hidden };

    void open();
    void openReplacement(const std::string& folder);
    bool flush();
    bool writeOut(std::string_view bytes);
    FileStatus finishReplacement();
    FileStatus outcome() const;
    void discard();

    std::string path_;    // as given, for messages
    std::string target_;  // after following symbolic links
    Kind kind_ = Kind::none;
    int fd_ = -1;
    std::string hiddenName_;  // Kind::hidden: the temporary file's name
    bool opened_ = false;
    bool hadFile_ = false;  // an older regular file is replaced
    unsigned ownerId_ = 0, groupId_ = 0, mode_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    std::optional<FileError> failure_;
};

// Writes bytes to path by the rules above.
FileStatus writeWholeFile(const std::string& path, std::string_view bytes);

// For tests: makes replacements use the hidden-name temporary file instead
// of O_TMPFILE, as on a file system without it.
void useHiddenTemporaryNamesForTesting(bool enabled);

}  // namespace velmora
