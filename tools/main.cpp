// velmora-render: the batch renderer and exporter.
#include <cstdio>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "common/large_blocks.h"
#include "tools/batch_render.h"
#include "tools/command_line.h"
#include "tools/progress_bar.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

void printError(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", std::string(velmora::kProgramName).c_str(), message.c_str());
}

// Writes the answer to --help or --version; a failure when it could not be
// written whole (a full disk, a closed pipe).
int answer(const std::string& text) {
    if (std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0) return kExitSuccess;
    printError("cannot write to the standard output");
    return kExitFileError;
}

}  // namespace

int main(int argc, char** argv) {
    velmora::takeLargeBlocksFromTheSystem();
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const velmora::ParsedCommandLine parsed = velmora::parseCommandLine(arguments);
    if (!parsed) {
        printError(parsed.error());
        std::fputs(velmora::usageHint().c_str(), stderr);
        return kExitUsage;
    }
    if (parsed->showHelp) return answer(velmora::helpText());
    if (parsed->showVersion) return answer(velmora::versionText());
    velmora::ProgressBar progress(stderr, velmora::progressWanted(parsed->quiet));
    // Ctrl-C and SIGTERM keep their default action: the program ends at once
    // with the status a shell expects, and a file being written vanishes
    // with it (common/output_file.h).
    try {
        if (const velmora::Status status = velmora::runBatch(*parsed, progress); !status) {
            progress.finish();
            printError(status.error());
            return kExitFileError;
        }
    } catch (const std::bad_alloc&) {
        progress.finish();
        printError(
            "out of memory: this computer cannot give the program what it needs; "
            "please try a smaller mesh or picture size");
        return kExitFileError;
    }
    return kExitSuccess;
}
