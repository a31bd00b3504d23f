// How every file the program writes reaches its target. The rules, in one
// place:
// - Nothing is changed before the new contents exist whole. The bytes go
//   to an unnamed temporary file in the target's folder (O_TMPFILE; where
//   the file system lacks it, a short hidden name ".velmora-XXXXXX" that
//   SIGINT and SIGTERM remove). A failed write, a full disk or an
//   interrupted program leaves any older file as it was.
// - A regular file is then replaced by a rename. The new file keeps the
//   old one's mode, its extended attributes and, where permitted, its
//   owner; a symbolic link is followed and its target replaced, so the
//   link stays a link.
// - A regular file with more than one hard link, or one in a folder where
//   no new file can be made, is rewritten in place once the new contents
//   are whole, so that it keeps its inode and every name shows them; its
//   older bytes are kept aside meanwhile and written back should that last
//   step fail, and SIGINT and SIGTERM wait until it is done. Where the
//   target's folder takes no temporary file, the contents are built in
//   $TMPDIR (else /tmp).
// - Anything else (a device such as /dev/null, a FIFO, /dev/stdout) is
//   opened and written directly, as a shell's redirection would; a file
//   whose header is patched at the end is collected in $TMPDIR first.
// - A file the user may not write is refused as its open would be. Root may
//   open any file, but a file without any write permission bit (mode 0444)
//   is marked read-only on purpose: it is refused for root too.
// A folder where the file should be is refused ("Is a directory").
#pragma once

#include <cstddef>
#include <cstdint>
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
    // A target refused by the rule that only regular files are written.
    static constexpr int kNotRegularFile = -1;

    FileStage stage = FileStage::open;
    int code = 0;  // errno value, or kNotRegularFile
    std::string path;
    // Where the failure was in a temporary file outside the target's folder
    // (a full $TMPDIR): that folder.
    std::string temporaryFolder;

    // "Cannot write \"PATH\": REASON", and " in the temporary folder
    // \"FOLDER\"" when the failure was there.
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
    // Whether bytes already written may be rewritten before commit() (a
    // header whose counts are known only at the end). Every target but a
    // direct one allows it anyway; a direct one then collects the whole file
    // in $TMPDIR and receives it at commit().
    enum class Patching { none, allowed };

    explicit OutputFile(const std::string& path, Patching patching = Patching::none);
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Appends bytes; after the first failure it does nothing.
    void write(std::string_view bytes);

    // Bytes written so far: the offset of the next one.
    std::uint64_t size() const { return flushed_ + buffered_; }

    // Rewrites bytes written before at offset (such as the placeholder
    // counts of a header); only with Patching::allowed.
    void patch(std::uint64_t offset, std::string_view bytes);

    // Writes what is left, makes it durable and puts the file in place.
    FileStatus commit();

    // The first failure so far.
    const std::optional<FileError>& failure() const { return failure_; }

    // Gives up the file as when an error occurred with the given errno value
    // (for example ENOMEM when the bytes cannot be produced).
    void fail(int code);

private:
    // How the bytes reach the target at commit().
    enum class Finish {
        none,          // nothing (yet) open
        replace,       // a temporary file in the target's folder renamed over it
        inPlace,       // a temporary file copied into the target
        direct,        // written to the target as they come
        directSpooled  // a temporary file in $TMPDIR copied to the target
    };

    void open(Patching patching);
    void openReplacement(const std::string& folder);
    void openInPlace(const std::string& folder);
    void openDirect(Patching patching);
    bool stageInTemporaryFolder();
    bool flush();
    bool writeOut(std::string_view bytes);
    FileStatus finishReplacement();
    FileStatus finishInPlace();
    FileStatus finishDirect();
    FileStatus outcome() const;
    void failInTemporary(int code);
    void discard();

    std::string path_;    // as given, for messages
    std::string target_;  // after following symbolic links
    Finish finish_ = Finish::none;
    int fd_ = -1;                // where the bytes go: the temporary file or the direct target
    int directFd_ = -1;          // Finish::directSpooled: the target
    std::string hiddenName_;     // a temporary file's name, where it has one
    std::string stagingFolder_;  // the temporary file's folder when it is not the target's
    bool opened_ = false;
    bool hadFile_ = false;  // an older regular file is replaced
    unsigned ownerId_ = 0, groupId_ = 0, mode_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t buffered_ = 0;
    std::uint64_t flushed_ = 0;  // bytes before the buffer's first
    std::optional<FileError> failure_;
};

// Writes bytes to path by the rules above.
FileStatus writeWholeFile(const std::string& path, std::string_view bytes);

// The viewer's rule: only regular files are written; a FIFO, a device or
// the standard output is refused at once ("not a regular file", as a
// parameter file is refused when read), so that no open waits for a reader.
void writeRegularFilesOnly(bool enabled);

// For tests: makes replacements use the hidden-name temporary file instead
// of O_TMPFILE, as on a file system without it.
void useHiddenTemporaryNamesForTesting(bool enabled);

}  // namespace velmora
