// The parameter file: 45 lines of decimal text, one value a line, CR LF line
// ends, no header. It holds every user parameter of a view except the mesh
// size and the picture size.
#pragma once

#include <string>
#include <string_view>

#include "common/expected.h"
#include "common/output_file.h"
#include "fractal/view_state.h"

namespace velmora {

inline constexpr int kParameterLines = 45;

// The 45 lines of a parameter set, each ended by CR LF.
std::string writeParameters(const ViewParameters& parameters);

// Reads the 45 lines of a parameter file's bytes into the parameters. A file
// of fewer than 45 lines is refused: the error says so and no field changes.
Status readParameters(std::string_view bytes, ViewParameters& parameters);

// Writes a parameter file as common/output_file.h describes; the error tells
// whether the open or the writing failed, and why.
FileStatus saveParameterFile(const std::string& path, const ViewParameters& parameters);

// Loads a parameter file; on any error no field changes. Anything but a
// regular file is refused before it is read.
Status loadParameterFile(const std::string& path, ViewParameters& parameters);

}  // namespace velmora
