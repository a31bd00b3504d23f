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

struct FileStart {
    std::string bytes;
    std::optional<std::string> error;
};

std::string readFailure(const std::string& path, int error) {
    return "Cannot read \"" + path + "\": " + std::strerror(error);
}

// Reads no more of the file than the 45 lines can take, so that a huge file
// is not read whole.
FileStart readFileStart(const std::string& path, std::size_t limit) {
    FileStart result;
    const InputFile file = openRegularFile(path);
    if (file.error) {
        result.error = file.error;
        return result;
    }
    result.bytes.resize(limit);
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t chunk = ::read(file.fd, result.bytes.data() + got, limit - got);
        if (chunk < 0 && errno == EINTR) continue;
        if (chunk < 0) result.error = readFailure(path, errno);
        if (chunk <= 0) break;
        got += static_cast<std::size_t>(chunk);
    }
    result.bytes.resize(got);
    ::close(file.fd);
    return result;
}

}  // namespace

std::optional<FileError> saveParameterFile(const std::string& path,
                                           const ViewParameters& parameters) {
    return writeWholeFile(path, writeParameters(parameters));
}

std::optional<std::string> loadParameterFile(const std::string& path, ViewParameters& parameters) {
    const FileStart start = readFileStart(path, textModeBytesNeeded(kParameterLines));
    if (start.error) return start.error;
    if (const auto linesFound = applyParameterLines(start.bytes, parameters))
        return missingLinesMessage(path, *linesFound);
    return std::nullopt;
}

}  // namespace velmora
