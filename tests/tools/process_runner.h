// Starting a program the way a shell would and collecting what it printed.
#pragma once

#include <string>
#include <vector>

namespace velmora::testing {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

// Runs program with the arguments in workingFolder, stdin from /dev/null,
// stdout and stderr captured through files in that folder.
ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder);

}  // namespace velmora::testing
