/*
 * Maps the output name "-" to /dev/stdout and passes other names through unchanged.
 */
#include "tools/standard_output.h"

namespace velmora {

bool isStandardOutput(std::string_view name) { return name == kStandardOutputName; }

std::string outputPath(const std::string& name) {
    return isStandardOutput(name) ? std::string("/dev/stdout") : name;
}

}  // namespace velmora
