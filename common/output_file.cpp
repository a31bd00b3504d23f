/*
 * Resolves a path to the file it finally names, picks one of four ways to deliver bytes there, and
 * carries them through a fixed buffer to a descriptor. The choice falls in the constructor, which
 * runs open(); write() and patch() then work on the buffer and fd_, and commit() empties the
 * buffer and runs the step that finish_ selects. System call failures are not thrown: the first is
 * kept in failure_, closes and removes what was open, and makes later writes do nothing. A caller
 * may therefore write without checks and look just at the result of commit().
 */
#include "common/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "common/exit_signals.h"
#include "common/in_place_write.h"
#include "common/temporary_file.h"

namespace velmora {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
// A chain of 40 links is accepted: followLinks() looks at up to 41 paths, and if the last is a
// link too the result is ELOOP. This also ends links that lead in a circle.
constexpr int kMostLinksFollowed = 40;
// Process-wide, and read when an OutputFile is constructed, so a change does not affect one
// already open.
bool regularFilesOnly = false;

// Works on the text alone: "out/a.stl" gives "out", "/a.stl" gives "/" and "a.stl" gives ".", so
// that a bare name still yields a folder that can be opened.
std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ---- Where a path leads ----------------------------------------------------

struct Target {
    std::string path;                   // the file at the end of any symbolic links
    bool throughProc = false;           // a link into /proc, such as /dev/stdout
    // Also nothing when throughProc or error is set, so those must be looked at before an empty
    // status is taken for a missing file.
    std::optional<struct stat> status;  // nothing for a file still to create
    int error = 0;
};

// The process's own descriptors (/dev/stdout, /dev/fd/1, /proc/self/fd/1)
// lead to whatever that descriptor is open on: a pipe, a terminal, a file
// the shell opened. They are written through, never replaced.
bool isDescriptorLink(const std::string& path) {
    return path.starts_with("/proc/") || path.starts_with("/dev/fd/") ||
           path.starts_with("/dev/std");
}

// Links are followed by hand because rename() would replace the link itself, and because the
// temporary file must lie in the final file's folder: a rename cannot cross file systems.
Target followLinks(const std::string& path) {
    Target target{path, false, std::nullopt, 0};
    if (isDescriptorLink(path)) {
        target.throughProc = true;
        return target;
    }
    for (int step = 0; step <= kMostLinksFollowed; ++step) {
        struct stat status {};
        if (::lstat(target.path.c_str(), &status) != 0) {
            // A missing file is no error. After a dangling link, path is already the name the link
            // points to, and the file is created there.
            if (errno != ENOENT) target.error = errno;
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            target.status = status;
            return target;
        }
        char link[4096];
        const ssize_t length = ::readlink(target.path.c_str(), link, sizeof link - 1);
        if (length < 0) {
            target.error = errno;
            return target;
        }
        const std::string text(link, static_cast<std::size_t>(length));
        // A relative link counts from the folder that holds the link: "out/a.stl" pointing to
        // "../b.stl" becomes "out/../b.stl".
        target.path = text.starts_with('/') ? text : folderOf(target.path) + "/" + text;
        // The walk must stop here, since reading a descriptor's link can give text such as
        // "pipe:[123]", which is no path. The kernel resolves it when the file is opened.
        if (isDescriptorLink(target.path)) {
            target.throughProc = true;
            return target;
        }
    }
    target.error = ELOOP;
    return target;
}

// Refuses what the user may not write, as open() would; for root, a file
// with no write permission bit at all.
int writePermissionError(const std::string& path, const struct stat& status) {
    // The mode bits are read directly because the access check below would normally grant root a
    // file of mode 0444.
    if (::geteuid() == 0) return (status.st_mode & 0222) == 0 ? EACCES : 0;
    // AT_EACCESS tests the effective user, as open() does; the default would test the real one.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The mask can be read only by setting it, so it is set to 0 and put straight back. With a mask of
// 022 the result is 0644.
mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

// The extended attributes of the file at `from` (a user's tags, access
// control lists, a security label) on the open file `to`, as far as this
// user may set them.
void copyExtendedAttributes(const std::string& from, int to) {
    // Without a buffer the call returns the size needed. Errors here and below are passed over: a
    // lost attribute does not stop the file from being written.
    const ssize_t listSize = ::listxattr(from.c_str(), nullptr, 0);
    if (listSize <= 0) return;
    std::vector<char> names(static_cast<std::size_t>(listSize));
    const ssize_t listed = ::listxattr(from.c_str(), names.data(), names.size());
    if (listed <= 0) return;
    std::vector<char> value;
    for (std::size_t at = 0; at < static_cast<std::size_t>(listed);) {
        const char* name = names.data() + at;
        // Names lie end to end, each closed by a zero byte. The step comes before the checks so
        // that a skipped attribute is not visited again.
        at += std::strlen(name) + 1;
        const ssize_t valueSize = ::getxattr(from.c_str(), name, nullptr, 0);
        if (valueSize < 0) continue;
        value.resize(static_cast<std::size_t>(valueSize));
        const ssize_t got = ::getxattr(from.c_str(), name, value.data(), value.size());
        if (got >= 0) ::fsetxattr(to, name, value.data(), static_cast<std::size_t>(got), 0);
    }
}

// A failure to make a temporary file in the target's folder that a file
// written in place avoids.
bool folderRefusesNewFiles(int code) { return code == EACCES || code == EPERM; }

}  // namespace

std::string FileError::message() const {
    const char* reason = code == kNotRegularFile ? "not a regular file"
                         : code == ENOMEM        ? "out of memory"
                                                 : std::strerror(code);
    std::string text = "Cannot write \"" + path + "\": " + reason;
    if (!temporaryFolder.empty()) text += " in the temporary folder \"" + temporaryFolder + "\"";
    return text;
}

OutputFile::OutputFile(const std::string& path, Patching patching)
    : path_(path), buffer_(new (std::nothrow) char[kBufferBytes]) {
    // buffer_ is null only together with failure_, which is why write(), patch() and commit() test
    // failure_ before they touch the buffer.
    if (buffer_)
        open(patching);
    else
        fail(ENOMEM);  // before anything is opened
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::open(Patching patching) {
    const Target target = followLinks(path_);
    if (target.error != 0) return fail(target.error);
    target_ = target.throughProc ? path_ : target.path;
    const struct stat* status = target.status ? &*target.status : nullptr;
    // Tested before the regular-files rule, so that a folder is reported as a folder under either
    // setting.
    if (status && S_ISDIR(status->st_mode)) return fail(EISDIR);
    const bool regular = status && S_ISREG(status->st_mode);
    if (regularFilesOnly && (target.throughProc || (status && !regular)))
        return fail(FileError::kNotRegularFile);
    if (target.throughProc || (status && !regular)) return openDirect(patching);
    if (regular) {
        // rename() asks for write permission on the folder, not on the file, so without this test
        // a read-only file would be replaced.
        if (const int refused = writePermissionError(target_, *status)) return fail(refused);
        hadFile_ = true;
        ownerId_ = status->st_uid;
        groupId_ = status->st_gid;
        mode_ = status->st_mode & 07777;
        // A rename would give this name a new inode and leave the other names on the old contents.
        if (status->st_nlink > 1) return openInPlace(folderOf(target_));
    }
    openReplacement(folderOf(target_));
}

// A nameless temporary file in $TMPDIR (else /tmp). Records the failure.
bool OutputFile::stageInTemporaryFolder() {
    // Set before the attempt, because failInTemporary() takes the folder for its message from
    // here.
    stagingFolder_ = temporaryFolder();
    fd_ = openNamelessFileIn(stagingFolder_);
    if (fd_ >= 0) return true;
    const int code = -fd_;
    fd_ = -1;
    failInTemporary(code);
    return false;
}

void OutputFile::openReplacement(const std::string& folder) {
    finish_ = Finish::replace;
    std::string hiddenName;
    fd_ = openTemporaryFileIn(folder, hiddenName);
    if (fd_ >= 0) {
        hiddenName_ = hiddenName;
        opened_ = true;
        return;
    }
    const int code = -fd_;
    fd_ = -1;
    // A file one may write in a folder one may not: written in place, as
    // the shell's ">" would.
    if (hadFile_ && folderRefusesNewFiles(code)) {
        if (!stageInTemporaryFolder()) return;
        finish_ = Finish::inPlace;
        opened_ = true;
        return;
    }
    // Also reached when a new file is refused by its folder: there is no older file to rewrite, so
    // the refusal is final.
    fail(code);
}

void OutputFile::openInPlace(const std::string& folder) {
    // No name is needed, since the bytes are copied out of this file and it is never renamed.
    // stagingFolder_ stays empty if this succeeds.
    fd_ = openNamelessFileIn(folder);
    if (fd_ < 0) {
        const int code = -fd_;
        fd_ = -1;
        if (!folderRefusesNewFiles(code)) return fail(code);
        if (!stageInTemporaryFolder()) return;
    }
    finish_ = Finish::inPlace;
    opened_ = true;
}

void OutputFile::openDirect(Patching patching) {
    // The target is opened even when the bytes are spooled first, so a refusal shows before any
    // contents are produced. O_NOCTTY keeps a terminal from becoming the controlling one.
    const int fd =
        ::open(target_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return fail(errno);
    if (patching == Patching::none) {
        finish_ = Finish::direct;
        fd_ = fd;
        opened_ = true;
        return;
    }
    // Stored before staging, so that discard() closes the target if staging fails.
    directFd_ = fd;
    if (!stageInTemporaryFolder()) return;
    finish_ = Finish::directSpooled;
    opened_ = true;
}

// A later failure does not replace the first. opened_ decides the stage: an error before it is set
// counts as an open error, one after it as a write error.
void OutputFile::fail(int code) {
    if (!failure_)
        failure_ = FileError{opened_ ? FileStage::write : FileStage::open, code, path_, {}};
    discard();
}

// A failure in the temporary file, which is outside the target's folder
// when stagingFolder_ is set.
void OutputFile::failInTemporary(int code) {
    if (!failure_)
        failure_ =
            FileError{opened_ ? FileStage::write : FileStage::open, code, path_, stagingFolder_};
    discard();
}

// Can be called repeatedly, since each handle is reset once released. After a successful commit()
// the destructor finds nothing left to undo.
void OutputFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (directFd_ >= 0) ::close(directFd_);
    directFd_ = -1;
    if (!hiddenName_.empty()) {
        ::unlink(hiddenName_.c_str());
        // Released after the unlink, so that a signal arriving between the two still finds the
        // name registered for removal.
        releasePendingName();
        hiddenName_.clear();
    }
    finish_ = Finish::none;
}

// write() may take fewer bytes than offered, so the rest is offered again. flushed_ grows by what
// was really taken and stays the file's length.
bool OutputFile::writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A result of 0 sets no errno, so it is reported as a full disk.
            failInTemporary(written == 0 ? ENOSPC : errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        flushed_ += static_cast<std::uint64_t>(written);
    }
    return true;
}

bool OutputFile::flush() {
    const std::string_view pending(buffer_.get(), buffered_);
    buffered_ = 0;
    return writeOut(pending);
}

void OutputFile::write(std::string_view bytes) {
    if (failure_) return;
    // With 60000 bytes held, 10000 more exceed 65536: the 60000 are flushed and the 10000
    // buffered. Flushing first keeps the order, also for a block of 65536 or more, which then
    // skips the buffer.
    if (buffered_ + bytes.size() > kBufferBytes) {
        if (!flush()) return;
        if (bytes.size() >= kBufferBytes) {
            writeOut(bytes);
            return;
        }
    }
    std::memcpy(buffer_.get() + buffered_, bytes.data(), bytes.size());
    buffered_ += bytes.size();
}

void OutputFile::patch(std::uint64_t offset, std::string_view bytes) {
    if (failure_) return;
    // Patching may not extend the file: the range must end within the bytes already written.
    if (finish_ == Finish::direct || offset + bytes.size() > size()) return fail(ESPIPE);
    // The range ends by size(), so one that starts at or after flushed_ lies wholly in the buffer.
    if (offset >= flushed_) {
        std::memcpy(buffer_.get() + (offset - flushed_), bytes.data(), bytes.size());
        return;
    }
    // A range can straddle both parts: with flushed_ at 65536, four bytes at 65534 do. After the
    // flush it is all in the file, and pwrite() leaves the position for later appends unchanged.
    if (!flush()) return;
    while (!bytes.empty()) {
        const ssize_t written =
            ::pwrite(fd_, bytes.data(), bytes.size(), static_cast<off_t>(offset));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return failInTemporary(written == 0 ? ENOSPC : errno);
        bytes.remove_prefix(static_cast<std::size_t>(written));
        offset += static_cast<std::uint64_t>(written);
    }
}

// The first failure so far, as a result.
FileStatus OutputFile::outcome() const {
    // Qualified because the member fail() hides the function that makes an error result.
    if (failure_) return velmora::fail(*failure_);
    return {};
}

// The temporary file takes the older file's owner, mode and extended
// attributes, reaches the disk, gets a short hidden name if it has none,
// and is renamed over the target.
FileStatus OutputFile::finishReplacement() {
    mode_t mode = hadFile_ ? static_cast<mode_t>(mode_) : creationMode();
    // The owner is set before the mode, since a change of owner can clear the set-user-ID and
    // set-group-ID bits. If the owner cannot be kept these bits are dropped, or the program would
    // run with another user's rights.
    if (hadFile_ && ::fchown(fd_, ownerId_, groupId_) != 0) mode &= ~mode_t{S_ISUID | S_ISGID};
    if (::fchmod(fd_, mode) != 0) return fail(errno), outcome();
    if (hadFile_) copyExtendedAttributes(target_, fd_);
    // The contents must be on disk before the rename, or a crash could leave the target's name on
    // an incomplete file.
    if (::fsync(fd_) != 0) return fail(errno), outcome();
    if (hiddenName_.empty()) {
        // rename() needs a source name, so the open file is linked under one through its /proc
        // entry. linkat() does not overwrite: a name already taken gives EEXIST and another is
        // drawn, up to 100 times.
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        std::string name;
        for (int attempt = 0; attempt < 100 && name.empty(); ++attempt) {
            name = hiddenNameIn(folderOf(target_));
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST) return fail(errno), outcome();
            name.clear();
        }
        if (name.empty()) return fail(EEXIST), outcome();
        hiddenName_ = name;
        registerPendingName(hiddenName_);
    }
    // close() can report a delayed write error, so it comes before the rename, while the older
    // file is still in place. fd_ is cleared first so that discard() does not close it twice.
    if (::close(fd_) != 0) {
        fd_ = -1;
        return fail(errno), outcome();
    }
    fd_ = -1;
    if (::rename(hiddenName_.c_str(), target_.c_str()) != 0) return fail(errno), outcome();
    releasePendingName();
    hiddenName_.clear();
    finish_ = Finish::none;
    // Make the rename itself durable.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

// The whole new contents go into the target over its older bytes.
FileStatus OutputFile::finishInPlace() {
    // The older bytes are kept where the temporary file could be made, as the target's own folder
    // may refuse new files.
    const std::string backupFolder = stagingFolder_.empty() ? folderOf(target_) : stagingFolder_;
    const InPlaceOutcome rewritten = rewriteInPlace(target_, fd_, flushed_, backupFolder);
    if (rewritten.code == 0) {
        discard();
        return {};
    }
    if (rewritten.inTemporary)
        failInTemporary(rewritten.code);
    else
        fail(rewritten.code);
    return outcome();
}

FileStatus OutputFile::finishDirect() {
    if (finish_ == Finish::directSpooled) {
        const CopyOutcome copied = copyFileStart(fd_, directFd_, flushed_, true);
        if (copied.readError != 0) return failInTemporary(copied.readError), outcome();
        ::close(fd_);
        // From here the target takes the place of the spool file, and the steps for a directly
        // written file serve both cases.
        fd_ = directFd_;
        directFd_ = -1;
        if (copied.writeError != 0) return fail(copied.writeError), outcome();
    }
    // Devices, pipes and terminals cannot be synchronised; that is no error.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return fail(errno), outcome();
    const int closed = ::close(fd_);
    fd_ = -1;
    finish_ = Finish::none;
    if (closed != 0) return fail(errno), outcome();
    return {};
}

FileStatus OutputFile::commit() {
    // flush() also makes flushed_ the full length, which the copying finishes pass on as the
    // number of bytes.
    if (failure_ || !flush()) return outcome();
    switch (finish_) {
        case Finish::replace:
            return finishReplacement();
        case Finish::inPlace:
            return finishInPlace();
        case Finish::direct:
        case Finish::directSpooled:
            return finishDirect();
        case Finish::none:
            break;
    }
    return outcome();
}

// Errors from opening and writing need no check here, because commit() returns the first of them.
FileStatus writeWholeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    file.write(bytes);
    return file.commit();
}

void writeRegularFilesOnly(bool enabled) { regularFilesOnly = enabled; }

void useHiddenTemporaryNamesForTesting(bool enabled) { forceHiddenTemporaryNames(enabled); }

}  // namespace velmora
