// The batch renderer's command line on arbitrary arguments: the input is
// split at NUL bytes, as argv would hand it over. A wrong command line must
// come back as a usage error, never as a crash; an accepted one must hold
// only values the run can use.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_format.h"
#include "tools/command_line.h"
#include "tools/option_values.h"
#include "tools/standard_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Each NUL ends an argument; bytes after the last NUL form one more.
    // No bytes, no arguments.
    std::vector<std::string_view> arguments;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\0', start);
        if (end == std::string_view::npos) end = bytes.size();
        arguments.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }

    const velmora::ParsedCommandLine parsed = velmora::parseCommandLine(arguments);
    if (!parsed) {
        if (parsed.error().empty()) __builtin_trap();
        return 0;
    }

    const velmora::BatchOptions& options = *parsed;
    if (options.meshSize < 0) __builtin_trap();
    if (options.imageWidth < velmora::kMinPictureSide ||
        options.imageWidth > velmora::kMaxPictureSide ||
        options.imageHeight < velmora::kMinPictureSide ||
        options.imageHeight > velmora::kMaxPictureSide)
        __builtin_trap();
    // "-" is the standard output, written as a BMP; any other name has a
    // picture format of its own.
    if (options.outputFile && !velmora::isStandardOutput(*options.outputFile) &&
        velmora::pictureFormatForPath(*options.outputFile) == velmora::PictureFormat::unknown)
        __builtin_trap();
    if (options.showHelp && velmora::helpText().empty()) __builtin_trap();
    return 0;
}
