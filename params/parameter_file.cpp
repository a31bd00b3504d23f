#include "params/parameter_file.h"

#include "common/input_file.h"
#include "common/output_file.h"
#include "params/parameter_reader.h"
#include "params/text_lines.h"

namespace velmora {

FileStatus saveParameterFile(const std::string& path, const ViewParameters& parameters) {
    return writeWholeFile(path, writeParameters(parameters));
}

// Reads no more of the file than the 45 lines can take, so that a huge file
// is not read whole.
Status loadParameterFile(const std::string& path, ViewParameters& parameters) {
    const Expected<std::string> start = readFileStart(path, textModeBytesNeeded(kParameterLines));
    if (!start) return fail(start.error());
    if (const auto linesFound = applyParameterLines(*start, parameters))
        return fail(missingLinesMessage(path, *linesFound));
    return {};
}

}  // namespace velmora
