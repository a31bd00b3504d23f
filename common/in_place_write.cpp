/*
 * Replaces a file's bytes without changing its inode: the older bytes go to a backup, the source
 * is copied over the target, and a failed copy is undone from the backup. All these copies run
 * through copyFileStart, which reads at explicit offsets, so a descriptor's own position does not
 * matter and the backup can be read straight after it was written.
 */
#include "common/in_place_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <optional>

#include "common/exit_signals.h"
#include "common/temporary_file.h"

namespace velmora {

namespace {

constexpr std::size_t kChunkBytes = 1 << 20;

// Closes a descriptor when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int value) : fd(value) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// At offset, or, for a stream, where it is.
int writeAll(int fd, const char* bytes, std::size_t count, std::optional<std::uint64_t> offset) {
    while (count > 0) {
        // The offset is this function's own copy, advanced along with the pointer after a short
        // write; the caller's stays put.
        const ssize_t written = offset ? ::pwrite(fd, bytes, count, static_cast<off_t>(*offset))
                                       : ::write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return written == 0 ? ENOSPC : errno;
        bytes += written;
        count -= static_cast<std::size_t>(written);
        if (offset) *offset += static_cast<std::uint64_t>(written);
    }
    return 0;
}

// Writes `size` bytes of `from` over `to` and sets its length.
CopyOutcome replaceContents(int from, int to, std::uint64_t size) {
    CopyOutcome copied = copyFileStart(from, to, size);
    // Cutting comes after copying: 4 new bytes over 10 older ones would otherwise keep the last 6.
    // A failed copy skips both this and the fsync, so the first error is the one reported.
    if (copied.ok() && ::ftruncate(to, static_cast<off_t>(size)) != 0) copied.writeError = errno;
    if (copied.ok() && ::fsync(to) != 0) copied.writeError = errno;
    return copied;
}

}  // namespace

CopyOutcome copyFileStart(int from, int to, std::uint64_t size, bool toStream) {
    CopyOutcome outcome;
    // Running out of memory becomes an ordinary outcome, counted on the read side, instead of an
    // exception in the middle of a rewrite.
    const std::unique_ptr<char[]> chunk(new (std::nothrow) char[kChunkBytes]);
    if (!chunk) {
        outcome.readError = ENOMEM;
        return outcome;
    }
    for (std::uint64_t offset = 0; offset < size;) {
        // A size of 2.5 MiB is read as 1, 1 and 0.5 MiB when no read falls short.
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(kChunkBytes, size - offset));
        const ssize_t got = ::pread(from, chunk.get(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) continue;
        // End of file before `size` bytes is an error; carrying on would loop for ever at the same
        // offset.
        if (got <= 0) {
            outcome.readError = got == 0 ? EIO : errno;  // shorter than it should be
            return outcome;
        }
        const std::optional<std::uint64_t> at = toStream ? std::nullopt : std::optional(offset);
        if (const int code = writeAll(to, chunk.get(), static_cast<std::size_t>(got), at)) {
            outcome.writeError = code;
            return outcome;
        }
        offset += static_cast<std::uint64_t>(got);
    }
    return outcome;
}

InPlaceOutcome rewriteInPlace(const std::string& path, int source, std::uint64_t size,
                              const std::string& backupFolder) {
    // Declared first so that it is destroyed last: both descriptors are closed before a waiting
    // signal is delivered.
    const ExitSignalHold hold;
    InPlaceOutcome outcome;
    Descriptor target(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    // A file one may write but not read has no backup: it is written over.
    const bool readable = target.fd >= 0;
    // Neither open truncates, so the older bytes stay until the copy writes over them.
    if (!readable) target.fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (target.fd < 0) {
        outcome.code = errno;
        return outcome;
    }
    struct stat status {};
    if (::fstat(target.fd, &status) != 0) {
        outcome.code = errno;
        return outcome;
    }
    const std::uint64_t olderSize = static_cast<std::uint64_t>(status.st_size);
    Descriptor backup(-1);
    // An empty target needs no backup, since cutting it to length 0 restores it. A target that
    // cannot be read has none either, so a failed write there reports restored as false.
    if (readable && olderSize > 0) {
        backup.fd = openNamelessFileIn(backupFolder);
        // A negative result is taken as a negated errno value and counted as a write error of the
        // backup.
        const CopyOutcome saved = backup.fd < 0 ? CopyOutcome{0, -backup.fd}
                                                : copyFileStart(target.fd, backup.fd, olderSize);
        if (!saved.ok()) {
            outcome.code = saved.readError != 0 ? saved.readError : saved.writeError;
            outcome.inTemporary = saved.writeError != 0;
            // The target has not been touched yet, so restored keeps its initial true.
            return outcome;
        }
    }
    const CopyOutcome written = replaceContents(source, target.fd, size);
    if (written.ok()) return outcome;
    outcome.code = written.readError != 0 ? written.readError : written.writeError;
    // A read error here comes from the source, a write error from the target itself.
    outcome.inTemporary = written.readError != 0;
    // Back to the older bytes: the length first, so that no block beyond
    // them is needed.
    outcome.restored = readable && ::ftruncate(target.fd, static_cast<off_t>(olderSize)) == 0 &&
                       (olderSize == 0 || replaceContents(backup.fd, target.fd, olderSize).ok());
    return outcome;
}

}  // namespace velmora
