// The parameter reader on arbitrary bytes. Whatever it accepts must write
// out as 45 CR LF lines that read back to the very same text: a saved file
// has to load again as it was saved, special values (NaN, infinities, the
// largest doubles) included. The text is compared rather than the fields,
// since NaN never equals itself.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fractal/view_state.h"
#include "params/parameter_file.h"

namespace {

bool isParameterText(const std::string& text) {
    int lines = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) return false;
        // No empty line, and no CR or LF inside a value.
        if (end == start) return false;
        const std::string_view value(text.data() + start, end - start);
        if (value.find_first_of("\r\n") != std::string_view::npos) return false;
        ++lines;
        start = end + 2;
    }
    return lines == velmora::kParameterLines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    velmora::ViewParameters parameters;
    const velmora::ViewParameters before = parameters;
    if (!readParameters(bytes, parameters)) {
        // Refused: no field may have changed.
        if (writeParameters(parameters) != writeParameters(before)) __builtin_trap();
        return 0;
    }

    const std::string written = writeParameters(parameters);
    if (!isParameterText(written)) __builtin_trap();

    velmora::ViewParameters reread;
    if (!readParameters(written, reread)) __builtin_trap();
    if (writeParameters(reread) != written) __builtin_trap();
    // The sizes are not part of the file.
    if (reread.meshSize != before.meshSize || reread.imageWidth != before.imageWidth ||
        reread.imageHeight != before.imageHeight)
        __builtin_trap();
    return 0;
}
