#include "params/parameter_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/input_file.h"
#include "common/output_file.h"
#include "params/parameter_reader.h"
#include "params/text_lines.h"

namespace velmora {

namespace {

std::string readFailure(const std::string& path, int error) {
    return "Cannot read \"" + path + "\": " + std::strerror(error);
}

// Reads no more of the file than the 45 lines can take, so that a huge file
// is not read whole.
Expected<std::string> readFileStart(const std::string& path, std::size_t limit) {
    const Expected<int> fd = openRegularFile(path);
    if (!fd) return fail(fd.error());
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    int readError = 0;
    while (got < limit) {
        const ssize_t chunk = ::read(*fd, bytes.data() + got, limit - got);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) readError = errno;
        if (chunk <= 0) break;
        got += static_cast<std::size_t>(chunk);
    }
    ::close(*fd);
    if (readError != 0) return fail(readFailure(path, readError));
    bytes.resize(got);
    return bytes;
}

}  // namespace

FileStatus saveParameterFile(const std::string& path, const ViewParameters& parameters) {
    return writeWholeFile(path, writeParameters(parameters));
}

Status loadParameterFile(const std::string& path, ViewParameters& parameters) {
    const Expected<std::string> start = readFileStart(path, textModeBytesNeeded(kParameterLines));
    if (!start) return fail(start.error());
    if (const auto linesFound = applyParameterLines(*start, parameters))
        return fail(missingLinesMessage(path, *linesFound));
    return {};
}

}  // namespace velmora
