/*
 * Creates the files that output is collected in, preferring ones without a name and falling back
 * to randomly named hidden ones. A hidden name is registered for removal by the signal handling
 * until it is renamed or unlinked.
 */
#include "common/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/exit_signals.h"

namespace velmora {

namespace {

bool hiddenNamesForced = false;

}  // namespace

std::string hiddenNameIn(const std::string& folder) {
    static constexpr char kLetters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[6] = {};
    // Predictable letters are acceptable as a fallback, since callers create names exclusively and
    // draw again on EEXIST.
    if (::getrandom(random, sizeof random, 0) != sizeof random)
        for (unsigned char& byte : random) byte = static_cast<unsigned char>(std::rand());
    std::string name = folder + "/.velmora-";
    // The array's closing zero is left out, giving 62 characters: byte 61 picks '9' and byte 62
    // wraps to 'a'.
    for (const unsigned char byte : random) name += kLetters[byte % (sizeof kLetters - 1)];
    return name;
}

int openTemporaryFileIn(const std::string& folder, std::string& hiddenName) {
    hiddenName.clear();
    if (!hiddenNamesForced) {
        // O_EXCL is absent because with O_TMPFILE it would forbid giving the file a name later.
        const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) return fd;
        // These three can mean that O_TMPFILE is not supported; another error, such as EACCES, is
        // returned at once.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return -errno;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = hiddenNameIn(folder);
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            hiddenName = name;
            registerPendingName(hiddenName);
            return fd;
        }
        if (errno != EEXIST) return -errno;
    }
    return -EEXIST;
}

int openNamelessFileIn(const std::string& folder) {
    std::string hiddenName;
    const int fd = openTemporaryFileIn(folder, hiddenName);
    // The open descriptor keeps the contents alive after the name is gone.
    if (!hiddenName.empty()) {
        ::unlink(hiddenName.c_str());
        releasePendingName();
    }
    return fd;
}

std::string temporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

void forceHiddenTemporaryNames(bool enabled) { hiddenNamesForced = enabled; }

}  // namespace velmora
