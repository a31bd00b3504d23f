/*
 * Saves bytes by filling a uniquely named sibling of the target and renaming it over the target,
 * and loads a file into a string. Saving is a chain of system calls: the first failure is kept in
 * one errno value and skips the later steps, except closing and removing the sibling.
 */
#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace velmora {

namespace {

std::string failure(const std::string& what, const std::string& path, int error) {
    return what + " \"" + path + "\": " + std::strerror(error);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // "out/a.ply" gives "out", but "/a.ply" needs "/", since the text before its slash is empty.
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, yet the caller reads errno on false.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// New files get the permissions the user's umask allows.
mode_t creationMode() {
    // The mask can only be read by setting it, so it is put back at once; 022 gives mode 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

std::optional<std::string> writeFileAtomically(const std::string& path, std::string_view bytes) {
    std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return failure("Cannot write", path, errno);
    const std::string temporary(name.data());

    int error = 0;
    // mkstemp creates the file with mode 0600, hence the fchmod. The fsync must precede the
    // rename, or a crash could leave the target's name on incomplete data.
    if (!writeAll(fd, bytes) || ::fchmod(fd, creationMode()) != 0 || ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return failure("Cannot write", path, error);
    }
    // Make the rename itself durable.
    const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return std::nullopt;
}

FileContents readWholeFile(const std::string& path) {
    FileContents result;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = failure("Cannot read", path, errno);
        return result;
    }
    char chunk[65536];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) result.bytes.append(chunk, got);
    // Bytes read before the error stay in the result, so check error before using them.
    if (std::ferror(file)) result.error = failure("Cannot read", path, errno ? errno : EIO);
    std::fclose(file);
    return result;
}

}  // namespace velmora
