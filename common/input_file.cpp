/*
 * Opens a path without blocking, checks the open descriptor, and only then hands it out for
 * ordinary reads. readFileStart builds on that and closes the descriptor itself, while direct
 * callers of openRegularFile own theirs. Failures come back as finished messages naming the path.
 */
#include "common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace velmora {

namespace {

std::string failure(const std::string& path, const char* reason) {
    return "Cannot read \"" + path + "\": " + reason;
}

// Why the open file fd cannot be read as a regular file; empty when it can.
std::string regularFileProblem(const std::string& path, int fd) {
    struct stat status {};
    // Asking the descriptor, not the path, makes sure the file checked is the one that will be
    // read.
    if (::fstat(fd, &status) != 0) return failure(path, std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return failure(path, std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) return failure(path, "not a regular file");
    // Clears O_NONBLOCK, which was needed only for the open; F_SETFL leaves the access mode alone.
    if (::fcntl(fd, F_SETFL, O_RDONLY) != 0) return failure(path, std::strerror(errno));
    return {};
}

}  // namespace

Expected<int> openRegularFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(failure(path, std::strerror(errno)));
    std::string problem = regularFileProblem(path, fd);
    if (problem.empty()) return fd;
    ::close(fd);
    return fail(std::move(problem));
}

Expected<std::string> readFileStart(const std::string& path, std::size_t limit) {
    const Expected<int> fd = openRegularFile(path);
    if (!fd) return fail(fd.error());
    // The whole limit is allocated up front and trimmed at the end: a 3-byte file with limit 10
    // ends at size 3.
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    int readError = 0;
    while (got < limit) {
        const ssize_t chunk = ::read(*fd, bytes.data() + got, limit - got);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) readError = errno;
        // Zero is the end of the file, which is no error; a negative result has already set
        // readError.
        if (chunk <= 0) break;
        got += static_cast<std::size_t>(chunk);
    }
    ::close(*fd);
    if (readError != 0) return fail(failure(path, std::strerror(readError)));
    bytes.resize(got);
    return bytes;
}

}  // namespace velmora
