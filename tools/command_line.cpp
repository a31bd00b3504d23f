#include "tools/command_line.h"

#include <string>

#include "export/boundary_mesh_file.h"
#include "mesh/boundary_mesh.h"
#include "picture/picture_format.h"
#include "tools/option_values.h"
#include "tools/standard_output.h"

namespace velmora {

namespace {

template <typename T, typename Store>
Status storeValue(const Expected<T>& value, Store store) {
    if (!value) return fail(value.error());
    store(*value);
    return {};
}

Status setMesh(BatchOptions& options, std::string_view text) {
    return storeValue(readMeshSize(text), [&](int meshSize) { options.meshSize = meshSize; });
}

Status setSize(BatchOptions& options, std::string_view text) {
    return storeValue(readPictureSize(text), [&](PictureSize size) {
        options.imageWidth = size.width;
        options.imageHeight = size.height;
    });
}

Status setMode(BatchOptions& options, std::string_view text) {
    return storeValue(readPictureMode(text), [&](PictureMode mode) { options.mode = mode; });
}

Status setBoundarySize(BatchOptions& options, std::string_view text) {
    return storeValue(readBoundarySize(text), [&](int size) { options.boundarySize = size; });
}

Status setQuiet(BatchOptions& options, std::string_view) {
    options.quiet = true;
    return {};
}

Status setHelp(BatchOptions& options, std::string_view) {
    options.showHelp = true;
    return {};
}

Status setVersion(BatchOptions& options, std::string_view) {
    options.showVersion = true;
    return {};
}

// "-" writes a BMP, the viewer's picture format, to the standard output.
Status checkPictureName(std::string_view path) {
    if (pictureFormatForPath(std::string(path)) != PictureFormat::unknown) return {};
    return fail("cannot write a picture to \"" + std::string(path) +
                "\": the name must end in .bmp or .png");
}

// "-" writes a binary STL to the standard output.
Status checkBoundaryName(std::string_view path) {
    if (boundaryMeshFormatForPath(std::string(path))) return {};
    return fail("cannot write a boundary mesh to \"" + std::string(path) +
                "\": the name must end in .stl or .ply");
}

const OutputRow kOutputs[] = {
    {"--output", &BatchOptions::outputFile, checkPictureName},
    {"--cloud", &BatchOptions::cloudFile, nullptr},
    {"--surface", &BatchOptions::surfaceFile, nullptr},
    {"--boundary", &BatchOptions::boundaryFile, checkBoundaryName},
    {"--write-params", &BatchOptions::writeParamsFile, nullptr},
};

// The setter of every output: the name is checked by the output's row,
// unless it is "-", and kept where the row says.
template <std::optional<std::string> BatchOptions::*name>
Status setOutput(BatchOptions& options, std::string_view path) {
    for (const OutputRow& output : kOutputs) {
        if (output.name != name) continue;
        if (!isStandardOutput(path) && output.checkName)
            if (Status status = output.checkName(path); !status) return status;
    }
    options.*name = std::string(path);
    return {};
}

// The words of the options whose numbers are the view's own or the
// program's.
const std::string kMeshHelp = "mesh size (default " + std::to_string(kDefaultMeshSize) + ")";
const std::string kMeshManual = "mesh size, 0 or more (default " +
                                std::to_string(kDefaultMeshSize) +
                                "); sizes whose surface does not fit in memory are refused";
const std::string kSizeHelp = "picture size in pixels, " + std::to_string(kMinPictureSide) +
                              " to " + std::to_string(kMaxPictureSide) + " each (default " +
                              std::to_string(kDefaultImageWidth) + "x" +
                              std::to_string(kDefaultImageHeight) + ")";
const std::string kVersionManual =
    "the version: `" + std::string(kProgramName) + " (Velmora) " VELMORA_VERSION_TEXT "`";

const OptionRow kOptions[] = {
    {{'\0', "mesh", "N", kMeshHelp, kMeshManual}, setMesh},
    {{'\0', "size", "WxH", kSizeHelp, kSizeHelp}, setSize},
    {{'\0', "mode", "cloud|surface", "the picture to compute (default: the parameters' mode)",
      "compute the point cloud or the surface, as the two mode commands do"},
     setMode},
    {{'\0', "cloud", "FILE.ply", "write the point cloud of one complete calculation",
      "the point list of one complete calculation: ASCII PLY with `x y z` (9 significant "
      "digits), the unit direction from the origin as `nx ny nz`, and the colour as `red green "
      "blue`; one line per point in scan order, duplicates kept; a point whose coordinates are "
      "not finite is left out (so that every PLY reader can read the file) and the number left "
      "out is reported on stderr"},
     setOutput<&BatchOptions::cloudFile>},
    {{'\0', "surface", "FILE.ply", "write the height-map mesh of the picture",
      "the height-map mesh: ASCII PLY with every node (row by row) and the triangles the viewer "
      "draws; a node whose coordinates or normal are not finite is left out with its triangles, "
      "reported on stderr"},
     setOutput<&BatchOptions::surfaceFile>},
    {{'\0', "boundary", "FILE.stl|FILE.ply",
      "write the closed boundary mesh (binary STL or PLY by the name's ending)",
      "the closed boundary mesh of the parameters: binary STL (what 3D printers' slicers read) "
      "or binary little-endian PLY (`x y z` floats, faces as `uchar`-counted `int` lists), by "
      "the name's ending. The samples of an N×N×N lattice over the scan's sampling window are "
      "inside where the iteration reaches the limit (the cloud's arithmetic, bit for bit), "
      "everything outside the window is outside; marching tetrahedra over that classification, "
      "each vertex bisected 8 times along its lattice edge onto the boundary. The mesh is "
      "watertight, 2-manifold and faces outwards, in the cloud's coordinates; its triangles, "
      "vertices, enclosed volume and seconds are reported on stderr (the viewer's **File → "
      "Export Boundary Mesh...** writes the same file and shows the same figures in its status "
      "bar). It is built slab by slab (memory grows with N², not N³); an STL file is written as "
      "it is made and its triangle count patched in at the end, a PLY file's lists are "
      "collected in unnamed temporary files, so the target changes only once the file is "
      "complete, and a device, a FIFO or the standard output gets it whole from `$TMPDIR` (else "
      "`/tmp`; a failure there names that folder). A window too small or too large for float "
      "coordinates (a magnification of 0, 1e-40 or 1e44 and beyond, or one that is not a "
      "number) is refused with a message; a mesh without triangles is written, said on stderr, "
      "and ends with exit status 1"},
     setOutput<&BatchOptions::boundaryFile>},
    {{'\0', "boundary-size", "N", "lattice size of the boundary mesh (default: the mesh size)",
      "the boundary mesh's lattice size, 2 or more (default: the mesh size, which must then be 2 "
      "or more; else a usage error)"},
     setBoundarySize},
    {{'\0', "write-params", "FILE.vlm", "write the parameters as loaded",
      "the parameters as loaded, in the 45-line format of `velmora.vlm`(5)"},
     setOutput<&BatchOptions::writeParamsFile>},
    {{'o', "output", "FILE", "write the picture after the calculation: .bmp or .png",
      "the picture after the calculation has completed: `.bmp` is the viewer's 24-bit bitmap "
      "byte for byte, `.png` the same pixels; drawn with OpenGL on a headless context, no "
      "display needed"},
     setOutput<&BatchOptions::outputFile>},
    {{'q', "quiet", "", "no progress bar",
      "no progress bar (it is shown only when stderr is a terminal)"},
     setQuiet},
    {{'h', "help", "", "show this help and exit", "usage and options"}, setHelp},
    {{'\0', "version", "", "show the version and exit", kVersionManual}, setVersion},
};

std::string dashed(const OptionRow& row) { return "--" + std::string(row.longName); }

const OptionRow* findLong(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.longName == name) return &row;
    return nullptr;
}

const OptionRow* findShort(char name) {
    for (const OptionRow& row : kOptions)
        if (row.shortName != '\0' && row.shortName == name) return &row;
    return nullptr;
}

// The standard output holds one file: two outputs named "-" are refused.
Status oneStandardOutput(const BatchOptions& options) {
    const OutputRow* first = nullptr;
    for (const OutputRow& output : kOutputs) {
        const std::optional<std::string>& name = options.*output.name;
        if (!name || !isStandardOutput(*name)) continue;
        if (first)
            return fail("only one output can go to the standard output ('-'), not both '" +
                        std::string(first->option) + "' and '" + std::string(output.option) + "'");
        first = &output;
    }
    return {};
}

// Without --boundary-size the boundary mesh's lattice is the mesh size,
// which must then make a usable one: a usage error as the option's would be.
Status usableDefaultBoundarySize(const BatchOptions& options) {
    if (!options.boundaryFile || options.boundarySize) return {};
    const Status usable = checkBoundaryLatticeSize(options.meshSize);
    if (usable) return {};
    return fail(usable.error() + " Without --boundary-size it is the mesh size, " +
                std::to_string(options.meshSize) + ".");
}

// Walks the arguments; each step consumes one option (with its value) or
// one positional argument.
class Parser {
public:
    explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    ParsedCommandLine run() {
        while (next_ < arguments_.size() && status_) takeArgument(arguments_[next_++]);
        if (status_) status_ = oneStandardOutput(options_);
        if (status_) status_ = usableDefaultBoundarySize(options_);
        if (!status_) return velmora::fail(status_.error());
        return std::move(options_);
    }

private:
    void takeArgument(std::string_view argument) {
        if (onlyPositionals_ || argument.size() < 2 || argument.front() != '-')
            return takePositional(argument);
        if (argument == "--") {
            onlyPositionals_ = true;
            return;
        }
        if (argument.starts_with("--")) return takeLong(argument);
        takeShort(argument);
    }

    void takeLong(std::string_view argument) {
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(
            2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        const OptionRow* row = findLong(name);
        if (!row) return fail("unknown option '" + std::string(argument) + "'");
        if (equals == std::string_view::npos) return applyWithNextValue(*row);
        if (row->valueName.empty()) return fail("option '" + dashed(*row) + "' takes no value");
        apply(*row, argument.substr(equals + 1));
    }

    void takeShort(std::string_view argument) {
        const OptionRow* row = argument.size() == 2 ? findShort(argument[1]) : nullptr;
        if (!row) return fail("unknown option '" + std::string(argument) + "'");
        applyWithNextValue(*row);
    }

    void applyWithNextValue(const OptionRow& row) {
        if (row.valueName.empty()) return apply(row, {});
        if (next_ >= arguments_.size())
            return fail("option '" + dashed(row) + "' needs a value (" +
                        std::string(row.valueName) + ")");
        apply(row, arguments_[next_++]);
    }

    void apply(const OptionRow& row, std::string_view value) {
        if (const Status status = row.apply(options_, value); !status) fail(status.error());
    }

    void takePositional(std::string_view argument) {
        if (options_.parameterFile)
            return fail("only one parameter file can be given, not both '" +
                        *options_.parameterFile + "' and '" + std::string(argument) + "'");
        options_.parameterFile = std::string(argument);
    }

    void fail(std::string message) { status_ = velmora::fail(std::move(message)); }

    std::span<const std::string_view> arguments_;
    std::size_t next_ = 0;
    bool onlyPositionals_ = false;
    BatchOptions options_;
    Status status_;
};

}  // namespace

std::span<const OptionRow> optionTable() { return kOptions; }

std::span<const OutputRow> outputTable() { return kOutputs; }

ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    return Parser(arguments).run();
}

std::string helpText() {
    constexpr std::size_t kColumn = 32;
    std::string text = "Usage: " + std::string(kProgramName) + " [options] [PARAMS.vlm]\n\n";
    text +=
        "Loads the parameter file (the defaults when none is given), computes the picture as\n"
        "the Velmora viewer does and writes what the options ask for.\n\nOptions:\n";
    for (const OptionRow& row : kOptions) text += optionHelpLine(row, kColumn);
    text +=
        "\nAn output FILE of - is the standard output, for one output at most; there -o writes\n"
        "a BMP picture and --boundary a binary STL. A file named - is given as ./-; -o and\n"
        "--boundary take the format from the name's ending, so there it needs one (./-.bmp).\n";
    text +=
        "\nExit status: 0 on success, 1 when a file cannot be read or written, 2 for a usage "
        "error.\n";
    return text;
}

std::string manualOptionEntries() {
    std::string entries;
    for (const OptionRow& row : kOptions) entries += optionManualEntry(row);
    return entries;
}

std::string readmeOptionRows() {
    std::string rows;
    for (const OptionRow& row : kOptions) rows += optionMarkdownRow(row);
    return rows;
}

std::string usageHint() {
    const std::string name(kProgramName);
    return "Usage: " + name + " [options] [PARAMS.vlm]\nTry '" + name +
           " --help' for more information.\n";
}

std::string versionText() {
    return std::string(kProgramName) + " (Velmora) " VELMORA_VERSION_TEXT "\n";
}

}  // namespace velmora
