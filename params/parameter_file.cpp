#include "params/parameter_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/atomic_file.h"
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
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        result.error = readFailure(path, errno);
        return result;
    }
    result.bytes.resize(limit);
    std::size_t got = 0;
    errno = 0;
    while (got < limit) {
        const std::size_t chunk = std::fread(result.bytes.data() + got, 1, limit - got, file);
        if (chunk == 0) break;
        got += chunk;
    }
    result.bytes.resize(got);
    if (std::ferror(file)) result.error = readFailure(path, errno ? errno : EIO);
    std::fclose(file);
    return result;
}

}  // namespace

std::optional<std::string> saveParameterFile(const std::string& path, const ViewParameters& parameters) {
    return writeFileAtomically(path, writeParameters(parameters));
}

std::optional<std::string> loadParameterFile(const std::string& path, ViewParameters& parameters) {
    const FileStart start = readFileStart(path, textModeBytesNeeded(kParameterLines));
    if (start.error) return start.error;
    if (const auto linesFound = applyParameterLines(start.bytes, parameters))
        return missingLinesMessage(path, *linesFound);
    return std::nullopt;
}

}  // namespace velmora
