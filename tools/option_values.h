// Strict readers for the values of the command-line options. Each returns
// the value or a message saying what is wrong with the text.
#pragma once

#include <string>
#include <string_view>

#include "common/expected.h"
#include "fractal/view_state.h"
#include "tools/batch_options.h"

namespace velmora {

// Decimal digits only, 0 or more, small enough for the surface arrays to fit
// this machine's memory.
Expected<int> readMeshSize(std::string_view text);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// WIDTHxHEIGHT, both decimal digits only, each kMinPictureSide to
// kMaxPictureSide (the sizes the viewer's size dialog accepts).
Expected<PictureSize> readPictureSize(std::string_view text);

// A boundary mesh's lattice size: a whole number from 2 that this computer
// has the memory for.
Expected<int> readBoundarySize(std::string_view text);

// "cloud" or "surface".
Expected<PictureMode> readPictureMode(std::string_view text);

}  // namespace velmora
