#include "common/input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora {

namespace {

std::string failure(const std::string& path, const char* reason) {
    return "Cannot read \"" + path + "\": " + reason;
}

}  // namespace

InputFile openRegularFile(const std::string& path) {
    InputFile file;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        file.error = failure(path, std::strerror(errno));
        return file;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        file.error = failure(path, std::strerror(errno));
    } else if (S_ISDIR(status.st_mode)) {
        file.error = failure(path, std::strerror(EISDIR));
    } else if (!S_ISREG(status.st_mode)) {
        file.error = failure(path, "not a regular file");
    } else if (::fcntl(fd, F_SETFL, O_RDONLY) != 0) {
        file.error = failure(path, std::strerror(errno));
    }
    if (file.error) {
        ::close(fd);
        return file;
    }
    file.fd = fd;
    return file;
}

}  // namespace velmora
