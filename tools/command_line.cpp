/*
 * Turns the program's arguments into a BatchOptions and generates the help, manual and readme
 * texts from the same table of options. A Parser walks the arguments, looks up each option's row
 * in kOptions and calls that row's setter, which reads the text and stores the value in the
 * options being built. The first error ends the walk. After a walk without errors, three checks
 * judge the combination of options, because options may come in any order. A second table,
 * kOutputs, ties each output option to its BatchOptions member and its name check, and both
 * setOutput and the check for a shared standard output go by it.
 */
#include "tools/command_line.h"

#include <string>

#include "common/c_locale_text.h"
#include "export/boundary_mesh_file.h"
#include "export/mesh_formats.h"
#include "mesh/boundary_mesh.h"
#include "mesh/print_options.h"
#include "picture/picture_format.h"
#include "tools/option_values.h"
#include "tools/standard_output.h"

namespace velmora {

namespace {

// Shared tail of the simple setters: the reader's error is passed on unchanged, and the store runs
// on success alone, so a value that cannot be read leaves the options as they were.
template <typename T, typename Store>
Status storeValue(const Expected<T>& value, Store store) {
    if (!value) return fail(value.error());
    store(*value);
    return {};
}

Status setMesh(BatchOptions& options, std::string_view text) {
    return storeValue(readMeshSize(text), [&](int meshSize) { options.meshSize = meshSize; });
}

// Width and height come from one reading and are stored together, so a bad text such as a missing
// height cannot leave a new width beside an old height.
Status setSize(BatchOptions& options, std::string_view text) {
    return storeValue(readPictureSize(text), [&](PictureSize size) {
        options.imageWidth = size.width;
        options.imageHeight = size.height;
    });
}

Status setMode(BatchOptions& options, std::string_view text) {
    return storeValue(readPictureMode(text), [&](PictureMode mode) { options.mode = mode; });
}

// The member stays empty unless this setter succeeds; usableDefaultBoundarySize and the renderer
// take an empty one to mean the mesh size.
Status setBoundarySize(BatchOptions& options, std::string_view text) {
    return storeValue(readBoundarySize(text), [&](int size) { options.boundarySize = size; });
}

// The print options, remembered by name so that one given without
// --boundary is refused.
template <typename T, typename Store>
Status setPrintOption(BatchOptions& options, std::string_view name, const Expected<T>& value,
                      Store store) {
    // The error returns before the value or the name is kept, so a refused value does not count as
    // a print option given.
    if (!value) return fail(value.error());
    store(options.print, *value);
    // The first name wins: "--base 2 --pieces all" without "--boundary" is reported under
    // '--base', the one the user typed first.
    if (!options.printOption) options.printOption = std::string(name);
    return {};
}

Status setPieces(BatchOptions& options, std::string_view text) {
    return setPrintOption(options, "--pieces", readPieceChoice(text),
                          [](PrintOptions& print, PieceChoice choice) { print.pieces = choice; });
}

Status setTriangles(BatchOptions& options, std::string_view text) {
    // The budget is stored as an optional, whose empty state is not an error: a failed reading
    // returns from setPrintOption before this lambda runs.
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

// The unnamed parameter is there because every setter in kOptions has the same signature; the
// parser passes an empty view to options whose row has no value name.
Status setQuiet(BatchOptions& options, std::string_view) {
    options.quiet = true;
    return {};
}

// Sets a mark and lets the walk go on, so a later error still wins: "--help --bogus" ends in the
// unknown option's error, not in options with showHelp set.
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
    // The name is judged while the arguments are parsed, so an ending that no picture format
    // matches is refused before a long calculation starts.
    if (pictureFormatForPath(std::string(path)) != PictureFormat::unknown) return {};
    return fail("cannot write a picture to \"" + std::string(path) +
                "\": the name must end in .bmp or .png");
}

// "-" writes a binary STL to the standard output.
Status checkBoundaryName(std::string_view path) {
    // Both the test and the endings listed in the message come from the mesh format code, so this
    // function needs no list of its own when a format is added.
    if (meshFormatForPath(std::string(path))) return {};
    return fail("cannot write a boundary mesh to \"" + std::string(path) +
                "\": the name must end in " + meshFormatEndings());
}

// The member pointer is each row's key: setOutput finds its row by it, and oneStandardOutput reads
// the name through it. A null check accepts any name. An output missing here would be stored
// without a check and would not count towards the limit of one standard output.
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
    // Pointers to members can be compared, so the template argument selects the row without a
    // second list of option names. The check comes before the assignment, so a refused name leaves
    // an earlier one in place.
    for (const OutputRow& output : kOutputs) {
        if (output.name != name) continue;
        if (!isStandardOutput(path) && output.checkName)
            if (Status status = output.checkName(path); !status) return status;
    }
    // Giving an output twice is no error; the later name replaces the earlier one, so "--cloud
    // a.ply --cloud b.ply" keeps b.ply.
    options.*name = std::string(path);
    return {};
}

// The words of the options whose numbers are the view's own or the
// program's.
const std::string kMeshHelp = "mesh size (default " + std::to_string(kDefaultMeshSize) + ")";
// These strings must stay above kOptions. Objects with dynamic initialization in one source file
// are built in the order of their definitions, and the table's rows read the strings while it is
// being built.
const std::string kMeshManual = "mesh size, 0 or more (default " +
                                std::to_string(kDefaultMeshSize) +
                                "); sizes whose surface does not fit in memory are refused";
// Serves as the value name of the "--boundary" row, so it also appears in the parser's message
// when the value is missing. An empty text here would make the parser treat the option as a flag.
const std::string kBoundaryValue = meshFormatFileNames();
// The lambda is called on the spot, which lets a loop fill a const string. The separator goes in
// front of every entry but the first, so the list neither starts nor ends with a comma.
const std::string kBoundaryHelp = "write the closed boundary mesh, by the name's ending: " + [] {
    std::string formats;
    for (const MeshFormatRow& row : meshFormats()) {
        if (!formats.empty()) formats += ", ";
        formats += "." + std::string(row.extension) + " " + std::string(row.summary);
    }
    return formats;
}();
// Builds the same list of formats as the help text, but with each ending in backticks for the
// manual and the readme.
const std::string kBoundaryManual =
    "the closed boundary mesh of the parameters, ready to print, in the format of the name's "
    "ending: " +
    [] {
        std::string formats;
        for (const MeshFormatRow& row : meshFormats()) {
            if (!formats.empty()) formats += ", ";
            formats += "`." + std::string(row.extension) + "` " + std::string(row.summary);
        }
        return formats;
    }() +
    "; the colours are the viewer's colour rule at each vertex. The samples of an N×N×N lattice "
    "over the scan's sampling window are inside where the iteration reaches the limit (the "
    "cloud's arithmetic, bit for bit), everything outside the window is outside; marching "
    "tetrahedra over that classification, each vertex bisected 8 times along its lattice edge "
    "onto the boundary and kept clear of the samples, so that no sliver triangle forms. The "
    "mesh is watertight, 2-manifold, free of self-intersections and faces outwards, in the "
    "cloud's coordinates unless `--print-size` scales it; by default it is the largest solid "
    "piece (`--pieces`) simplified to at most " +
    std::to_string(kDefaultTriangleBudget) +
    " triangles (`--triangles`). Its triangles, vertices, enclosed volume, seconds and the "
    "pieces kept and dropped are reported on stderr (the viewer's **File → Export Boundary "
    "Mesh...** writes the same file and shows the same figures in its status bar). The lattice "
    "is kept as runs and the mesh simplified as it is made, so memory grows with the surface; "
    "the mesh is whole in memory before the file is written, so every count is written before "
    "the data and no target needs a spool: the target changes only once the file is complete. "
    "A window too small or too large for float coordinates (a magnification of 0, 1e-40 or 1e44 "
    "and beyond, or one that is not a number) is refused with a message; a mesh without "
    "triangles is written, said on stderr, and ends with exit status 1";
// The number is taken from kDefaultTriangleBudget, so changing the default changes the help and
// the manual with it; the same holds for the other defaults in these texts.
const std::string kTrianglesHelp =
    "at most N triangles, simplified within a lattice step (default " +
    std::to_string(kDefaultTriangleBudget) + "; all: every one)";
const std::string kTrianglesManual =
    "the boundary mesh's triangle budget: at most N triangles (4 or more; default " +
    std::to_string(kDefaultTriangleBudget) +
    "), reached by edge collapses that keep the mesh closed, 2-manifold and free of "
    "self-intersections and move the surface by at most one lattice step; where that step "
    "allows no fewer, the mesh keeps more and says so. `all` keeps every triangle of the full "
    "detail";
const std::string kMinWallHelp =
    "report walls thinner than MM millimetres (default " + formatGeneral(kDefaultMinWall, 6) + ")";
const std::string kMinWallManual =
    "with `--print-size`: the thinnest wall of the print and the share of its surface thinner "
    "than MM millimetres (default " +
    formatGeneral(kDefaultMinWall, 6) +
    ") are reported, so that walls too thin to print are "
    "known before printing";
// One text for both the help and the manual column of the "size" row, so it has to read well in
// either and carries no markup.
const std::string kSizeHelp = "picture size in pixels, " + std::to_string(kMinPictureSide) +
                              " to " + std::to_string(kMaxPictureSide) + " each (default " +
                              std::to_string(kDefaultImageWidth) + "x" +
                              std::to_string(kDefaultImageHeight) + ")";
// The macro is joined to its neighbours as adjacent string literals, so it must expand to a string
// literal; a variable or a number would not compile here.
const std::string kVersionManual =
    "the version: `" + std::string(kProgramName) + " (Velmora) " VELMORA_VERSION_TEXT "`";

// One row per option, in the order in which the help, the manual entries and the readme list them.
// Each row holds the short name ('\0' for none), the long name without dashes, the value's name,
// the help text, the manual text and the setter. An empty value name marks a flag, and the parser
// relies on that to decide whether to consume the next argument.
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
    {{'\0', "boundary", kBoundaryValue, kBoundaryHelp, kBoundaryManual},
     setOutput<&BatchOptions::boundaryFile>},
    {{'\0', "boundary-size", "N", "lattice size of the boundary mesh (default: the mesh size)",
      "the boundary mesh's lattice size, 2 or more (default: the mesh size, which must then be 2 "
      "or more; else a usage error)"},
     setBoundarySize},
    {{'\0', "pieces", "largest|all|P%",
      "the boundary mesh's pieces kept: the largest (default), all, or those of at least P % of "
      "the largest's volume",
      "the solid pieces of the boundary mesh kept: `largest` (the default) keeps the largest and "
      "drops the specks that float free of it, `all` keeps every one, `P%` those of at least P % "
      "of the largest's volume; cavities closed inside a piece are kept. The pieces dropped and "
      "their share of the volume are reported"},
     setPieces},
    {{'\0', "triangles", "N|all", kTrianglesHelp, kTrianglesManual}, setTriangles},
    {{'\0', "print-size", "MM",
      "scale the boundary mesh to MM millimetres on its longest side, standing on the build plate",
      "scale the boundary mesh to MM millimetres (1 to 2000) on its longest side and place it on "
      "the build plate: lowest point at z = 0, centred in x and y; the size is reported. Without "
      "it the mesh keeps the cloud's coordinates"},
     setPrintSize},
    {{'\0', "base", "MM",
      "cut a flat base MM millimetres above the lowest point (default with --print-size: 2 % of "
      "the height; 0: none)",
      "with `--print-size`: cut away the solid below a plane MM millimetres above its lowest "
      "point and close the cut with a flat face, so that the print stands on the plate (default: "
      "2 % of the print's height; rounded to whole lattice layers, a base under half a layer "
      "is none; `0` keeps the shape whole)"},
     setBase},
    {{'\0', "min-wall", "MM", kMinWallHelp, kMinWallManual}, setMinWall},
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

// The name must match in full, so an abbreviation such as "--bound" is unknown. The pointer
// returned leads into the static table and stays valid while the program runs.
const OptionRow* findLong(std::string_view name) {
    for (const OptionRow& row : kOptions)
        if (row.longName == name) return &row;
    return nullptr;
}

// The test for '\0' matters because most rows use it for "no short name": without it, an argument
// made of a dash and a null character would match the first such row, "--mesh".
const OptionRow* findShort(char name) {
    for (const OptionRow& row : kOptions)
        if (row.shortName != '\0' && row.shortName == name) return &row;
    return nullptr;
}

// The standard output holds one file: two outputs named "-" are refused.
Status oneStandardOutput(const BatchOptions& options) {
    // The outputs are visited in the table's order, not the command line's, so "--cloud - --output
    // -" names '--output' first and '--cloud' second.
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
    // Nothing to check when no boundary mesh is asked for or when its size was given. This has to
    // wait for the end of the arguments, since in "--boundary a.stl --mesh 1" the mesh size
    // arrives after the output.
    if (!options.boundaryFile || options.boundarySize) return {};
    const Status usable = checkBoundaryLatticeSize(options.meshSize);
    if (usable) return {};
    return fail(usable.error() + " Without --boundary-size it is the mesh size, " +
                std::to_string(options.meshSize) + ".");
}

// The print options go with --boundary; the base and the walls are in
// millimetres, so they need a print size.
Status printOptionsFit(const BatchOptions& options) {
    // This comes first, so a base without both "--boundary" and "--print-size" is told about the
    // missing boundary mesh, the more basic of the two.
    if (options.printOption && !options.boundaryFile)
        return fail("'" + *options.printOption + "' applies to '--boundary' only");
    const PrintOptions& print = options.print;
    // When the base and the wall are both given without a print size, the message names '--base'
    // alone.
    if (!print.printSize && (print.baseHeight || print.minWall))
        return fail(std::string(print.baseHeight ? "'--base'" : "'--min-wall'") +
                    " needs '--print-size': its millimetres are those of the print");
    return {};
}

// Walks the arguments; each step consumes one option (with its value) or
// one positional argument.
class Parser {
public:
    // Keeps a view of the arguments, not a copy, so the array and its texts must outlive the
    // parser.
    explicit Parser(std::span<const std::string_view> arguments) : arguments_(arguments) {}

    // The index moves past an argument before takeArgument sees it, so an option finds its value
    // at next_. With "--mesh 64 a.vlm", next_ is 1 while "--mesh" is handled, becomes 2 once "64"
    // is taken, and the next round gets "a.vlm". An error in status_ stops the loop.
    ParsedCommandLine run() {
        while (next_ < arguments_.size() && status_) takeArgument(arguments_[next_++]);
        // The three checks run one after another, each on the success of the one before, so the
        // caller gets a single message.
        if (status_) status_ = oneStandardOutput(options_);
        if (status_) status_ = printOptionsFit(options_);
        if (status_) status_ = usableDefaultBoundarySize(options_);
        if (!status_) return velmora::fail(status_.error());
        // A member is not moved by a plain return, so the move is spelled out. It leaves options_
        // emptied, which is why run is meant for one call per parser.
        return std::move(options_);
    }

private:
    void takeArgument(std::string_view argument) {
        // The size test comes first so that front() is not called on an empty argument. It also
        // makes an empty text and a lone "-" positional, that is, names of a parameter file.
        if (onlyPositionals_ || argument.size() < 2 || argument.front() != '-')
            return takePositional(argument);
        if (argument == "--") {
            // The "--" itself is consumed. From here on names may start with a dash, as in "--
            // -x.vlm", and a second "--" is taken as a name too, because the flag is tested before
            // this comparison.
            onlyPositionals_ = true;
            return;
        }
        if (argument.starts_with("--")) return takeLong(argument);
        takeShort(argument);
    }

    void takeLong(std::string_view argument) {
        // The first equals sign splits name and value, so later ones belong to the value. In
        // "--cloud=a=b.ply" it is at index 7, the name is the 5 characters from index 2, "cloud",
        // and the value is "a=b.ply".
        const std::size_t equals = argument.find('=');
        const std::string_view name = argument.substr(
            2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        const OptionRow* row = findLong(name);
        if (!row) return fail("unknown option '" + std::string(argument) + "'");
        if (equals == std::string_view::npos) return applyWithNextValue(*row);
        // Even "--quiet=" is refused: the equals sign counts as giving a value, though the value
        // is empty.
        if (row->valueName.empty()) return fail("option '" + dashed(*row) + "' takes no value");
        // An empty value, as in "--mesh=", is passed on as it is; the option's setter decides
        // whether to accept it.
        apply(*row, argument.substr(equals + 1));
    }

    void takeShort(std::string_view argument) {
        // A short option must be exactly two characters. Grouped flags such as "-qh" and attached
        // values such as "-oa.png" are therefore reported as unknown options.
        const OptionRow* row = argument.size() == 2 ? findShort(argument[1]) : nullptr;
        if (!row) return fail("unknown option '" + std::string(argument) + "'");
        applyWithNextValue(*row);
    }

    void applyWithNextValue(const OptionRow& row) {
        if (row.valueName.empty()) return apply(row, {});
        if (next_ >= arguments_.size())
            return fail("option '" + dashed(row) + "' needs a value (" +
                        std::string(row.valueName) + ")");
        // The next argument is taken as the value whatever it looks like, which is what lets
        // "--output -" name the standard output. A dash in front does not make it an option here.
        apply(row, arguments_[next_++]);
    }

    void apply(const OptionRow& row, std::string_view value) {
        // The setter's message becomes the parser's error, which ends the walk in run.
        if (const Status status = row.apply(options_, value); !status) fail(status.error());
    }

    void takePositional(std::string_view argument) {
        // Unlike a repeated output, a second parameter file is an error. The message quotes both
        // names in the order given.
        if (options_.parameterFile)
            return fail("only one parameter file can be given, not both '" +
                        *options_.parameterFile + "' and '" + std::string(argument) + "'");
        options_.parameterFile = std::string(argument);
    }

    // Records the error and returns to the caller, so callers have to return at once themselves.
    // The member hides the namespace's function of the same name, hence the qualified calls to
    // velmora::fail in this class.
    void fail(std::string message) { status_ = velmora::fail(std::move(message)); }

    std::span<const std::string_view> arguments_;
    // Index of the first argument not yet consumed; it is advanced both by run and by
    // applyWithNextValue.
    std::size_t next_ = 0;
    bool onlyPositionals_ = false;
    BatchOptions options_;
    // Success until fail is called. It is both the loop's stop signal and the result of the final
    // checks.
    Status status_;
};

}  // namespace

// The span refers to the static table, so it can be kept. It must not be asked for during another
// source file's static initialization, when the table may not be built yet.
std::span<const OptionRow> optionTable() { return kOptions; }

std::span<const OutputRow> outputTable() { return kOutputs; }

// The file names in the result are std::string copies, so the arguments may go away once this
// returns.
ParsedCommandLine parseCommandLine(std::span<const std::string_view> arguments) {
    return Parser(arguments).run();
}

std::string helpText() {
    constexpr std::size_t kColumn = 32;
    std::string text = "Usage: " + std::string(kProgramName) + " [options] [PARAMS.vlm]\n\n";
    text +=
        "Loads the parameter file (the defaults when none is given), computes the picture as\n"
        "the Velmora viewer does and writes what the options ask for.\n\nOptions:\n";
    // The lines come from the table the parser uses, so an option that is accepted is also listed.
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

// Ends with its own line break, as do the help and version texts.
std::string usageHint() {
    const std::string name(kProgramName);
    return "Usage: " + name + " [options] [PARAMS.vlm]\nTry '" + name +
           " --help' for more information.\n";
}

// kVersionManual quotes this same wording in the manual, so a change to the format has to be made
// in both places.
std::string versionText() {
    return std::string(kProgramName) + " (Velmora) " VELMORA_VERSION_TEXT "\n";
}

}  // namespace velmora
