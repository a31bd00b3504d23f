#include "common/output_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <new>

namespace velmora {

namespace {

constexpr std::size_t kBufferBytes = 64 * 1024;
constexpr int kMostLinksFollowed = 40;
bool hiddenNamesForced = false;

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// ---- A hidden temporary name removed when SIGINT or SIGTERM ends us ------

constexpr int kCleanedSignals[] = {SIGINT, SIGTERM};
char pendingName[4096];
volatile std::sig_atomic_t namePending = 0;
struct sigaction previousActions[2];

void removePendingAndResignal(int signal) {
    if (namePending) ::unlink(pendingName);
    namePending = 0;
    for (int k = 0; k < 2; ++k)
        if (kCleanedSignals[k] == signal) ::sigaction(signal, &previousActions[k], nullptr);
    ::raise(signal);  // delivered to the previous action once this returns
}

void registerPendingName(const std::string& name) {
    if (name.size() >= sizeof pendingName) return;
    const bool installed = namePending;
    namePending = 0;
    std::memcpy(pendingName, name.c_str(), name.size() + 1);
    namePending = 1;
    if (installed) return;  // one file at a time: the handlers are in place
    struct sigaction action {};
    action.sa_handler = removePendingAndResignal;
    sigemptyset(&action.sa_mask);
    for (int k = 0; k < 2; ++k) ::sigaction(kCleanedSignals[k], &action, &previousActions[k]);
}

void releasePendingName() {
    if (!namePending) return;
    for (int k = 0; k < 2; ++k) ::sigaction(kCleanedSignals[k], &previousActions[k], nullptr);
    namePending = 0;
}

// ".velmora-" and six random letters or digits in the folder.
std::string hiddenNameIn(const std::string& folder) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    if (::getrandom(random, sizeof random, 0) != sizeof random)
        for (unsigned char& byte : random) byte = static_cast<unsigned char>(std::rand());
    std::string name = folder + "/.velmora-";
    for (const unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

// ---- Where a path leads ----------------------------------------------------

struct Target {
    std::string path;                   // the file at the end of any symbolic links
    bool throughProc = false;           // a link into /proc, such as /dev/stdout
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

Target followLinks(const std::string& path) {
    Target target{path, false, std::nullopt, 0};
    if (isDescriptorLink(path)) {
        target.throughProc = true;
        return target;
    }
    for (int step = 0; step <= kMostLinksFollowed; ++step) {
        struct stat status {};
        if (::lstat(target.path.c_str(), &status) != 0) {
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
        target.path = text.starts_with('/') ? text : folderOf(target.path) + "/" + text;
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
    if (::geteuid() == 0) return (status.st_mode & 0222) == 0 ? EACCES : 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

int openDirect(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
}

mode_t creationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::string FileError::message() const {
    const char* reason = code == ENOMEM ? "out of memory" : std::strerror(code);
    return "Cannot write \"" + path + "\": " + reason;
}

OutputFile::OutputFile(const std::string& path)
    : path_(path), buffer_(new (std::nothrow) char[kBufferBytes]) {
    if (buffer_)
        open();
    else
        fail(ENOMEM);  // before anything is opened
}

OutputFile::~OutputFile() { discard(); }

void OutputFile::open() {
    const Target target = followLinks(path_);
    if (target.error != 0) return fail(target.error);
    target_ = target.throughProc ? path_ : target.path;
    const struct stat* status = target.status ? &*target.status : nullptr;
    if (status && S_ISDIR(status->st_mode)) return fail(EISDIR);
    if (status && S_ISREG(status->st_mode)) {
        if (const int refused = writePermissionError(target_, *status)) return fail(refused);
        hadFile_ = true;
        ownerId_ = status->st_uid;
        groupId_ = status->st_gid;
        mode_ = status->st_mode & 07777;
    }
    const bool inPlace =
        target.throughProc || (status && (!S_ISREG(status->st_mode) || status->st_nlink > 1));
    if (!inPlace) return openReplacement(folderOf(target_));
    fd_ = openDirect(target_);
    if (fd_ < 0) return fail(errno);
    kind_ = Kind::direct;
    opened_ = true;
}

void OutputFile::openReplacement(const std::string& folder) {
    if (!hiddenNamesForced) {
        fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            kind_ = Kind::unnamed;
            opened_ = true;
            return;
        }
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return fail(errno);
    }
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        hiddenName_ = hiddenNameIn(folder);
        fd_ = ::open(hiddenName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd_ < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd_ < 0) return fail(EEXIST);
    kind_ = Kind::hidden;
    opened_ = true;
    registerPendingName(hiddenName_);
}

void OutputFile::fail(int code) {
    if (!failure_) failure_ = FileError{opened_ ? FileStage::write : FileStage::open, code, path_};
    discard();
}

void OutputFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (kind_ == Kind::hidden) {
        ::unlink(hiddenName_.c_str());
        releasePendingName();
    }
    kind_ = Kind::none;
}

bool OutputFile::writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            fail(written == 0 ? ENOSPC : errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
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

// The first failure so far, as a result.
FileStatus OutputFile::outcome() const {
    if (failure_) return velmora::fail(*failure_);
    return {};
}

// The temporary file takes the older file's owner and mode, reaches the
// disk, gets a short hidden name if it has none, and is renamed over the
// target.
FileStatus OutputFile::finishReplacement() {
    mode_t mode = hadFile_ ? static_cast<mode_t>(mode_) : creationMode();
    if (hadFile_ && ::fchown(fd_, ownerId_, groupId_) != 0) mode &= ~mode_t{S_ISUID | S_ISGID};
    if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) return fail(errno), outcome();
    if (kind_ == Kind::unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            hiddenName_ = hiddenNameIn(folderOf(target_));
            if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, hiddenName_.c_str(),
                         AT_SYMLINK_FOLLOW) == 0)
                break;
            if (errno != EEXIST) return fail(errno), outcome();
            hiddenName_.clear();
        }
        if (hiddenName_.empty()) return fail(EEXIST), outcome();
        kind_ = Kind::hidden;
        registerPendingName(hiddenName_);
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        return fail(errno), outcome();
    }
    fd_ = -1;
    if (::rename(hiddenName_.c_str(), target_.c_str()) != 0) return fail(errno), outcome();
    releasePendingName();
    kind_ = Kind::none;
    // Make the rename itself durable.
    const int folder = ::open(folderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

FileStatus OutputFile::commit() {
    if (failure_ || !flush()) return outcome();
    if (kind_ != Kind::direct) return finishReplacement();
    // Devices, pipes and terminals cannot be synchronised; that is no error.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS && errno != ENOTSUP)
        return fail(errno), outcome();
    const int closed = ::close(fd_);
    fd_ = -1;
    kind_ = Kind::none;
    if (closed != 0) return fail(errno), outcome();
    return {};
}

FileStatus writeWholeFile(const std::string& path, std::string_view bytes) {
    OutputFile file(path);
    file.write(bytes);
    return file.commit();
}

void useHiddenTemporaryNamesForTesting(bool enabled) { hiddenNamesForced = enabled; }

}  // namespace velmora
