// What one run of the batch renderer is asked to do.
#pragma once

#include <optional>
#include <string>

#include "fractal/view_state.h"
#include "mesh/print_options.h"

namespace velmora {

enum class PictureMode {
    asLoaded,  // the picture that loading the parameters restarts
    cloud,     // "Draw3D Quaternion"
    surface,   // "Draw 3D Surface Plot"
};

struct BatchOptions {
    int meshSize = kDefaultMeshSize;
    int imageWidth = kDefaultImageWidth;
    int imageHeight = kDefaultImageHeight;
    PictureMode mode = PictureMode::asLoaded;
    std::optional<std::string> parameterFile;
    std::optional<std::string> outputFile;  // .bmp or .png
    std::optional<std::string> cloudFile;
    std::optional<std::string> surfaceFile;
    std::optional<std::string> boundaryFile;  // by its ending, a format of the table
    std::optional<int> boundarySize;          // default: the mesh size
    PrintOptions print;                       // the boundary mesh's pieces, budget, size
    std::optional<std::string> printOption;   // the first of those options given
    std::optional<std::string> writeParamsFile;
    bool quiet = false;
    bool showHelp = false;
    bool showVersion = false;
};

}  // namespace velmora
