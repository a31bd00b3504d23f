#include "tools/command_line.h"

#include <string>

#include "common/c_locale_text.h"
#include "export/mesh_formats.h"
#include "mesh/print_options.h"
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

// "-" writes a BMP, the viewer's picture format, to the standard output.
Status setOutputFile(BatchOptions& options, std::string_view path) {
    if (!isStandardOutput(path) &&
        pictureFormatForPath(std::string(path)) == PictureFormat::unknown)
        return fail("cannot write a picture to \"" + std::string(path) +
                    "\": the name must end in .bmp or .png");
    options.outputFile = std::string(path);
    return {};
}

Status setCloudFile(BatchOptions& options, std::string_view path) {
    options.cloudFile = std::string(path);
    return {};
}

Status setSurfaceFile(BatchOptions& options, std::string_view path) {
    options.surfaceFile = std::string(path);
    return {};
}

// "-" writes a binary STL to the standard output.
Status setBoundaryFile(BatchOptions& options, std::string_view path) {
    if (!isStandardOutput(path) && !meshFormatForPath(std::string(path)))
        return fail("cannot write a boundary mesh to \"" + std::string(path) +
                    "\": the name must end in " + meshFormatEndings());
    options.boundaryFile = std::string(path);
    return {};
}

// The print options, remembered by name so that one given without
// --boundary is refused.
template <typename T, typename Store>
Status setPrintOption(BatchOptions& options, std::string_view name, const Expected<T>& value,
                      Store store) {
    if (!value) return fail(value.error());
    store(options.print, *value);
    if (!options.printOption) options.printOption = std::string(name);
    return {};
}

Status setPieces(BatchOptions& options, std::string_view text) {
    return setPrintOption(options, "--pieces", readPieceChoice(text),
                          [](PrintOptions& print, PieceChoice choice) { print.pieces = choice; });
}

Status setTriangles(BatchOptions& options, std::string_view text) {
    return setPrintOption(options, "--triangles", readTriangleBudget(text),
                          [](PrintOptions& print, std::optional<std::uint64_t> budget) {
                              print.triangleBudget = budget;
                          });
}

Status setPrintSize(BatchOptions& options, std::string_view text) {
    return setPrintOption(options, "--print-size", readPrintSize(text),
                          [](PrintOptions& print, double size) { print.printSize = size; });
}

Status setBase(BatchOptions& options, std::string_view text) {
    return setPrintOption(options, "--base", readBaseHeight(text),
                          [](PrintOptions& print, double base) { print.baseHeight = base; });
}

Status setMinWall(BatchOptions& options, std::string_view text) {
    return setPrintOption(options, "--min-wall", readMinWall(text),
                          [](PrintOptions& print, double wall) { print.minWall = wall; });
}

Status setBoundarySize(BatchOptions& options, std::string_view text) {
    return storeValue(readBoundarySize(text), [&](int size) { options.boundarySize = size; });
}

Status setWriteParamsFile(BatchOptions& options, std::string_view path) {
    options.writeParamsFile = std::string(path);
    return {};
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

// The help of the options whose numbers are the view's own.
const std::string kMeshHelp = "mesh size (default " + std::to_string(kDefaultMeshSize) + ")";
const std::string kBoundaryValue = meshFormatFileNames();
const std::string kBoundaryHelp = "write the closed boundary mesh, by the name's ending: " + [] {
    std::string formats;
    for (const MeshFormatRow& row : meshFormats()) {
        if (!formats.empty()) formats += ", ";
        formats += "." + std::string(row.extension) + " " + std::string(row.summary);
    }
    return formats;
}();
const std::string kTrianglesHelp =
    "at most N triangles, simplified within a lattice step (default " +
    std::to_string(kDefaultTriangleBudget) + "; all: every one)";
const std::string kMinWallHelp =
    "report walls thinner than MM millimetres (default " + formatGeneral(kDefaultMinWall, 6) + ")";
const std::string kSizeHelp = "picture size in pixels, " + std::to_string(kMinPictureSide) +
                              " to " + std::to_string(kMaxPictureSide) + " each (default " +
                              std::to_string(kDefaultImageWidth) + "x" +
                              std::to_string(kDefaultImageHeight) + ")";

const OptionRow kOptions[] = {
    {'\0', "mesh", "N", kMeshHelp, setMesh},
    {'\0', "size", "WxH", kSizeHelp, setSize},
    {'\0', "mode", "cloud|surface", "the picture to compute (default: the parameters' mode)",
     setMode},
    {'\0', "cloud", "FILE.ply", "write the point cloud of one complete calculation", setCloudFile},
    {'\0', "surface", "FILE.ply", "write the height-map mesh of the picture", setSurfaceFile},
    {'\0', "boundary", kBoundaryValue, kBoundaryHelp, setBoundaryFile},
    {'\0', "boundary-size", "N", "lattice size of the boundary mesh (default: the mesh size)",
     setBoundarySize},
    {'\0', "pieces", "largest|all|P%",
     "the boundary mesh's pieces kept: the largest (default), all, or those of at least P % of "
     "the largest's volume",
     setPieces},
    {'\0', "triangles", "N|all", kTrianglesHelp, setTriangles},
    {'\0', "print-size", "MM",
     "scale the boundary mesh to MM millimetres on its longest side, standing on the build plate",
     setPrintSize},
    {'\0', "base", "MM",
     "cut a flat base MM millimetres above the lowest point (default with --print-size: 2 % of "
     "the height; 0: none)",
     setBase},
    {'\0', "min-wall", "MM", kMinWallHelp, setMinWall},
    {'\0', "write-params", "FILE.vlm", "write the parameters as loaded", setWriteParamsFile},
    {'o', "output", "FILE", "write the picture after the calculation: .bmp or .png", setOutputFile},
    {'q', "quiet", "", "no progress bar", setQuiet},
    {'h', "help", "", "show this help and exit", setHelp},
    {'\0', "version", "", "show the version and exit", setVersion},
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

// The outputs a name may send to the standard output, by option.
struct OutputName {
    std::string_view option;
    const std::optional<std::string> BatchOptions::*name;
};

const OutputName kOutputNames[] = {
    {"--output", &BatchOptions::outputFile},
    {"--cloud", &BatchOptions::cloudFile},
    {"--surface", &BatchOptions::surfaceFile},
    {"--boundary", &BatchOptions::boundaryFile},
    {"--write-params", &BatchOptions::writeParamsFile},
};

// The standard output holds one file: two outputs named "-" are refused.
Status oneStandardOutput(const BatchOptions& options) {
    const OutputName* first = nullptr;
    for (const OutputName& output : kOutputNames) {
        const std::optional<std::string>& name = options.*output.name;
        if (!name || !isStandardOutput(*name)) continue;
        if (first)
            return fail("only one output can go to the standard output ('-'), not both '" +
                        std::string(first->option) + "' and '" + std::string(output.option) + "'");
        first = &output;
    }
    return {};
}

// The print options go with --boundary; the base and the walls are in
// millimetres, so they need a print size.
Status printOptionsFit(const BatchOptions& options) {
    if (options.printOption && !options.boundaryFile)
        return fail("'" + *options.printOption + "' applies to '--boundary' only");
    const PrintOptions& print = options.print;
    if (!print.printSize && (print.baseHeight || print.minWall))
        return fail(std::string(print.baseHeight ? "'--base'" : "'--min-wall'") +
                    " needs '--print-size': its millimetres are those of the print");
    return {};
}

// Walks the arguments; each step consumes one option (with its value) or
// one positional argument.
class Parser {
public:
    explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    ParsedCommandLine run() {
        while (next_ < arguments_.size() && status_) takeArgument(arguments_[next_++]);
        if (status_) status_ = oneStandardOutput(options_);
        if (status_) status_ = printOptionsFit(options_);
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

std::string optionColumn(const OptionRow& row) {
    std::string text = row.shortName != '\0' ? std::string{'-', row.shortName} + ", " : "    ";
    text += dashed(row);
    if (!row.valueName.empty()) {
        text += ' ';
        text += row.valueName;
    }
    return text;
}

}  // namespace

std::span<const OptionRow> optionTable() { return kOptions; }

ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    return Parser(arguments).run();
}

std::string helpText() {
    constexpr std::size_t kColumn = 32;
    std::string text = "Usage: " + std::string(kProgramName) + " [options] [PARAMS.vlm]\n\n";
    text +=
        "Loads the parameter file (the defaults when none is given), computes the picture as\n"
        "the Velmora viewer does and writes what the options ask for.\n\nOptions:\n";
    for (const OptionRow& row : kOptions) {
        std::string line = "  " + optionColumn(row);
        line.resize(line.size() < kColumn ? kColumn : line.size() + 2, ' ');
        text += line + std::string(row.help) + "\n";
    }
    text +=
        "\nAn output FILE of - is the standard output, for one output at most; there -o writes\n"
        "a BMP picture and --boundary a binary STL. A file named - is written as ./-.\n";
    text +=
        "\nExit status: 0 on success, 1 when a file cannot be read or written, 2 for a usage "
        "error.\n";
    return text;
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
