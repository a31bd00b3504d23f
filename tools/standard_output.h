// "-" as an output name: the standard output, written directly as
// /dev/stdout is (common/output_file.h). A file named "-" is still reached
// as "./-". The name carries no extension, so the formats chosen by one
// are fixed: a picture is a BMP, a boundary mesh a binary STL.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

inline constexpr std::string_view kStandardOutputName = "-";

bool isStandardOutput(std::string_view name);

// The path to open for an output name.
std::string outputPath(const std::string& name);

}  // namespace velmora
