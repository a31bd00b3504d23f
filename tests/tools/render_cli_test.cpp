// velmora-render as a user runs it: a real process in a folder of its own,
// judged by its exit status, its messages and the bytes it writes.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/tools/process_runner.h"
#include "tests/tools/render_cli_fixture.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using testing::ProcessResult;

// Follows the message when the command line itself is refused, that is, with exit status 2.
constexpr const char* kUsageHint =
    "Usage: velmora-render [options] [PARAMS.vlm]\n"
    "Try 'velmora-render --help' for more information.\n";

using RenderCli = testing::RenderCliFixture;

// ---- Refused command lines and unusable files --------------------------------

struct ErrorCase {
    const char* name;
    std::vector<std::string> arguments;
    // 2 for a refused command line, 1 for a run that failed later. The test also chooses by it how
    // strictly stderr is compared.
    int exitCode;
    // Given without the "velmora-render: " in front, which the test adds or checks itself.
    std::string message;  // the first line of stderr
};

// Names the case in test listings.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// The fixture is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class RenderCliErrors : public RenderCli, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(RenderCliErrors, ExitsWithStatusAndMessage) {
    // All the special files are made for each case, whichever it uses. This one stops after two
    // values, too few for a parameter file.
    writeFile("short.vlm", "15\r\n222\r\n");
    // A plain file where "blocker/out.ply" needs a folder, so that path can't be created.
    writeFile("blocker", "a file, not a folder");
    // Nobody writes to this pipe, so a plain blocking open for reading would hang. The case
    // expects an error message instead.
    ASSERT_EQ(0, ::mkfifo((folder_ / "pipe.vlm").c_str(), 0600));
    writeFile("readonly.vlm", "kept");
    // Takes away the write permission and leaves the file readable, for the case that names it as
    // an output.
    fs::permissions(folder_ / "readonly.vlm", fs::perms::owner_read | fs::perms::group_read);
    const ErrorCase& error = GetParam();
    const ProcessResult result = run(error.arguments);
    EXPECT_EQ(result.exitCode, error.exitCode);
    EXPECT_EQ(result.out, "");
    // Without a line break find() gives npos, and the whole text counts as the first line.
    const std::string firstLine = result.err.substr(0, result.err.find('\n'));
    // With status 2 the whole of stderr is compared, usage hint included. With status 1 it must be
    // a single line that starts with the program's name and contains the message somewhere, which
    // leaves room for the reason the system gives.
    if (error.exitCode == 2) {
        EXPECT_EQ(result.err, "velmora-render: " + error.message + "\n" + kUsageHint);
    } else {
        EXPECT_EQ(result.err, firstLine + "\n");
        EXPECT_TRUE(firstLine.starts_with("velmora-render: ")) << firstLine;
        EXPECT_NE(firstLine.find(error.message), std::string::npos) << firstLine;
    }
    // Many cases ask for a valid output "out.ply" beside the mistake. Its absence shows that the
    // run was refused before that output was left behind.
    EXPECT_FALSE(exists("out.ply"));
}

// The message must be the complete text between the program's name and the usage hint.
ErrorCase usage(const char* name, std::vector<std::string> arguments, std::string message) {
    return {name, std::move(arguments), 2, std::move(message)};
}

// A run refused after the start: the message in full.
ErrorCase refused(const char* name, std::vector<std::string> arguments, std::string message) {
    return {name, std::move(arguments), 1, std::move(message)};
}

// For file errors the message only has to name the file.
ErrorCase fileError(const char* name, std::vector<std::string> arguments, std::string path) {
    // The quotes are part of what is searched for. Without them the case of the folder "." would
    // be satisfied by any full stop in the message.
    return {name, std::move(arguments), 1, "\"" + path + "\""};
}

// A value that begins with a dash is still a value: "--mesh -5" is refused for its range, not as
// an unknown option. The boundary size has two messages: given as 1 it is simply too small, while
// "--mesh 1" alone adds that the size was taken from the mesh. "--base" and "--min-wall" are
// refused without "--print-size", and "--triangles" without "--boundary". The base of 60 mm passes
// the parser and fails once the shape is there, hence status 1.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, RenderCliErrors,
    ::testing::Values(
        usage("UnknownOption", {"--bogus"}, "unknown option '--bogus'"),
        usage("UnknownShortOption", {"-x", "--cloud", "out.ply"}, "unknown option '-x'"),
        usage("MissingValue", {"--cloud", "out.ply", "--mesh"},
              "option '--mesh' needs a value (N)"),
        usage("MeshNotANumber", {"--mesh", "8o"}, "mesh size '8o' is not a whole number"),
        usage("MeshNegative", {"--mesh", "-5"}, "mesh size must be 0 or more, not -5"),
        usage("MeshBeyondInt", {"--mesh=99999999999"}, "mesh size 99999999999 is too large"),
        usage("SizeWithoutHeight", {"--size", "320"}, "picture size '320' is not WIDTHxHEIGHT"),
        usage("SizeZero", {"--size", "0x240"},
              "picture width and height must be 1 to 8000, not 0x240"),
        usage("SizeTooWide", {"--size=8001x240"},
              "picture width and height must be 1 to 8000, not 8001x240"),
        usage("PictureOfUnknownKind", {"-o", "picture.jpg"},
              "cannot write a picture to \"picture.jpg\": the name must end in .bmp or .png"),
        usage("ModeUnknown", {"--mode", "points"},
              "mode 'points' is neither 'cloud' nor 'surface'"),
        usage("FlagWithValue", {"--quiet=yes"}, "option '--quiet' takes no value"),
        usage("TwoOutputsToStandardOutput", {"--cloud", "-", "--boundary=-"},
              "only one output can go to the standard output ('-'), not both '--cloud' and "
              "'--boundary'"),
        usage("TwoParameterFiles", {"a.vlm", "b.vlm"},
              "only one parameter file can be given, not both 'a.vlm' and 'b.vlm'"),
        fileError("MissingParameterFile", {"missing.vlm", "--cloud", "out.ply"}, "missing.vlm"),
        fileError("ShortParameterFile", {"short.vlm", "--cloud", "out.ply"}, "short.vlm"),
        fileError("ParameterFileIsAFifo", {"pipe.vlm", "--cloud", "out.ply"}, "pipe.vlm"),
        fileError("ParameterFileIsADevice", {"/dev/zero", "--cloud", "out.ply"}, "/dev/zero"),
        fileError("ParameterFileIsAFolder", {".", "--cloud", "out.ply"}, "."),
        fileError("ParamsReadOnly", {"--write-params", "readonly.vlm", "--cloud", "out.ply"},
                  "readonly.vlm"),
        fileError("CloudUnwritable", {"--cloud", "blocker/out.ply"}, "blocker/out.ply"),
        fileError("SurfaceUnwritable", {"--mesh", "4", "--surface", "none/out.ply"},
                  "none/out.ply"),
        fileError("ParamsUnwritable", {"--write-params", "none/p.vlm", "--cloud", "out.ply"},
                  "none/p.vlm"),
        usage("BoundaryOfUnknownKind", {"--boundary", "mesh.dae"},
              "cannot write a boundary mesh to \"mesh.dae\": the name must end in .stl, .ply, "
              ".obj or .3mf"),
        usage("TrianglesZero", {"--boundary", "out.ply", "--triangles", "0"},
              "the triangle budget must be 'all' or a whole number of at least 4, not '0'"),
        usage("TrianglesBelowATetrahedron", {"--boundary", "out.ply", "--triangles=3"},
              "the triangle budget must be 'all' or a whole number of at least 4, not '3'"),
        usage("PrintSizeZero", {"--boundary", "out.ply", "--print-size", "0"},
              "the print size must be a number of millimetres from 1 to 2000, not '0'"),
        usage("PrintSizeNegative", {"--boundary", "out.ply", "--print-size=-80"},
              "the print size must be a number of millimetres from 1 to 2000, not '-80'"),
        usage("PrintSizeAbsurd", {"--boundary", "out.ply", "--print-size", "1e9"},
              "the print size must be a number of millimetres from 1 to 2000, not '1e9'"),
        usage("PiecesUnknown", {"--boundary", "out.ply", "--pieces", "most"},
              "the pieces kept must be 'largest', 'all' or a share of the largest piece's volume "
              "such as '5%', not 'most'"),
        usage("BaseWithoutPrintSize", {"--boundary", "out.ply", "--base", "2"},
              "'--base' needs '--print-size': its millimetres are those of the print"),
        usage("MinWallWithoutPrintSize", {"--boundary", "out.ply", "--min-wall", "1"},
              "'--min-wall' needs '--print-size': its millimetres are those of the print"),
        usage("PrintOptionWithoutBoundary", {"--cloud", "out.ply", "--triangles", "5000"},
              "'--triangles' applies to '--boundary' only"),
        refused("BaseAboveTheShape",
                {"--boundary", "out.ply", "--boundary-size", "8", "--print-size", "50", "--base",
                 "60"},
                "A base of 60 mm cuts away the whole shape; choose a smaller base."),
        usage("BoundarySizeZero", {"--boundary", "out.stl", "--boundary-size", "0"},
              "Boundary mesh size must be at least 2."),
        usage("BoundarySizeOne", {"--boundary", "out.stl", "--boundary-size", "1"},
              "Boundary mesh size must be at least 2."),
        usage("BoundaryOfMeshSizeOne", {"--mesh", "1", "--boundary", "out.stl"},
              "Boundary mesh size must be at least 2. Without --boundary-size it is the mesh "
              "size, 1."),
        usage("BoundaryOfMeshSizeZero", {"--boundary", "out.stl", "--mesh", "0"},
              "Boundary mesh size must be at least 2. Without --boundary-size it is the mesh "
              "size, 0."),
        usage("BoundarySizeNotANumber", {"--boundary-size", "-3"},
              "boundary mesh size '-3' is not a whole number"),
        fileError("BoundaryUnwritable", {"--boundary", "none/out.stl", "--boundary-size", "4"},
                  "none/out.stl")),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderCli, MeshBeyondMemoryIsAUsageError) {
    // The number fits an int, so it is memory that rules it out: at 7 · (N + 1)² floats of 4
    // bytes, a surface of this size takes about 28 million million bytes.
    const ProcessResult result = run({"--mesh", "1000000"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.starts_with("velmora-render: Mesh size 1000000 needs")) << result.err;
    // The advice names the option, not the viewer's dialog field.
    EXPECT_TRUE(result.err.ends_with(std::string(" Please give a smaller --mesh.\n") + kUsageHint))
        << result.err;
}

// Runs velmora-render with its address space held to kibibytes.
[[maybe_unused]] ProcessResult runWithMemoryLimit(const fs::path& folder, long kibibytes,
                                                  const std::vector<std::string>& arguments) {
    // The words after the script become $0, $1 and so on, so the program is $0 and "$@" passes its
    // arguments on unchanged, blanks included. exec puts the program in the shell's place, which
    // makes the exit status its own. If the limit can't be set, && keeps the program from running
    // without it.
    std::vector<std::string> shell = {
        "-c", "ulimit -v " + std::to_string(kibibytes) + " && exec \"$0\" \"$@\"",
        VELMORA_RENDER_BINARY};
    shell.insert(shell.end(), arguments.begin(), arguments.end());
    return testing::runProcess("/bin/sh", shell, folder.string());
}

// Under a memory limit the messages agree with themselves, and nothing ends
// in an uncaught std::bad_alloc; a large surface is made once (the picture's
// context does not cost it a second mesh) and streamed to its file.
TEST_F(RenderCli, MemoryLimitsAreTakenIntoAccount) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limits allow";
#else
    // At 7 · 1001² floats of 4 bytes the surface needs about 26.8 MiB. The limit is 29.3 MiB for
    // the whole address space, and the program and its libraries have to fit in there too.
    const ProcessResult tight =
        runWithMemoryLimit(folder_, 30000, {"--mesh", "1000", "--surface", "s.ply"});
    EXPECT_EQ(tight.exitCode, 2) << tight.err;
    int mesh = 0;
    double needed = 0, available = 0;
    // sscanf returns how many numbers it read and stops at the first difference, so 3 also
    // confirms the wording up to the last number.
    ASSERT_EQ(
        3, std::sscanf(
               tight.err.c_str(),
               "velmora-render: Mesh size %d needs %lf MiB for its surface, more than the %lf MiB",
               &mesh, &needed, &available))
        << tight.err;
    // The two figures must bear out the refusal as printed; a message that needs no more than it
    // says is available would contradict itself.
    EXPECT_GT(needed, available);
    EXPECT_FALSE(exists("s.ply"));

    // 58.6 MiB holds one surface of 26.8 MiB with room to spare. Two would take 53.5 MiB and leave
    // about 5 MiB for everything else.
    const ProcessResult roomy =
        runWithMemoryLimit(folder_, 60000, {"--mesh", "1000", "--surface", "s.ply"});
    EXPECT_EQ(roomy.exitCode, 0) << roomy.err;
    EXPECT_EQ(roomy.err, "");
    EXPECT_TRUE(readFile("s.ply").starts_with("ply\n"));
#endif
}

// ---- Help and version ---------------------------------------------------------

TEST_F(RenderCli, HelpListsEveryOption) {
    for (const char* flag : {"--help", "-h"}) {
        const ProcessResult result = run({flag});
        EXPECT_EQ(result.exitCode, 0) << flag;
        EXPECT_EQ(result.err, "") << flag;
        EXPECT_TRUE(result.out.starts_with("Usage: velmora-render [options] [PARAMS.vlm]\n"));
        // The texts include the placeholder of each value, so a change to what an option accepts
        // has to be made here as well.
        for (const char* option :
             {"--mesh N", "--size WxH", "--mode cloud|surface", "--cloud FILE.ply",
              "--surface FILE.ply", "--boundary FILE.stl|FILE.ply|FILE.obj|FILE.3mf",
              "--boundary-size N", "--pieces largest|all|P%", "--triangles N|all",
              "--print-size MM", "--base MM", "--min-wall MM", "--write-params FILE.vlm",
              "-q, --quiet", "-h, --help", "--version"})
            EXPECT_NE(result.out.find(option), std::string::npos) << option;
    }
}

TEST_F(RenderCli, VersionNamesProgramAndRelease) {
    const ProcessResult result = run({"--version"});
    EXPECT_EQ(result.exitCode, 0);
    // The comparison is exact, so a new release number must be entered here too.
    EXPECT_EQ(result.out, "velmora-render (Velmora) 0.00003\n");
    EXPECT_EQ(result.err, "");
}

TEST_F(RenderCli, HelpAndVersionFailWhenTheirAnswerCannotBeWritten) {
    for (const char* flag : {"--help", "--version"}) {
        // Writing to /dev/full fails as on a full disk. runProcess sends stdout to a file of its
        // own, so a shell is needed to redirect it again; stderr is still captured. As output is
        // usually buffered, such a failure may not show before the flush, and the program has to
        // look for it there.
        const ProcessResult result = testing::runProcess(
            "/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", VELMORA_RENDER_BINARY, flag},
            folder_.string());
        EXPECT_EQ(result.exitCode, 1) << flag;
        EXPECT_EQ(result.err, "velmora-render: cannot write to the standard output\n") << flag;
    }
}

// ---- What it writes -------------------------------------------------------------

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) result.push_back(line);
    return result;
}

// Returns the index of the first line after the header. When "end_header" is missing that is the
// number of lines, which leaves no data lines to count.
std::size_t headerEnd(const std::vector<std::string>& fileLines) {
    for (std::size_t k = 0; k < fileLines.size(); ++k)
        if (fileLines[k] == "end_header") return k + 1;
    return fileLines.size();
}

TEST_F(RenderCli, DefaultCloudHas1476Points) {
    const ProcessResult result = run({"--cloud", "out.ply"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.err, "");  // stderr is no terminal: no progress bar
    EXPECT_EQ(result.out, "");
    const std::vector<std::string> fileLines = lines(readFile("out.ply"));
    ASSERT_GE(fileLines.size(), 4u);
    EXPECT_EQ(fileLines[0], "ply");
    EXPECT_EQ(fileLines[1], "format ascii 1.0");
    EXPECT_EQ(fileLines[3], "element vertex 1476");
    // The points are counted as well, one per line after the header, so the number announced and
    // the number written can't drift apart.
    EXPECT_EQ(fileLines.size() - headerEnd(fileLines), 1476u);
}

// Standard output takes the file as it is; nothing replaces it.
TEST_F(RenderCli, CloudToStandardOutput) {
    // stdout is a regular file here, made by runProcess. The bytes must arrive in that very file:
    // were another one put in its place, result.out would come back empty.
    const ProcessResult result = run({"--cloud", "/dev/stdout"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    ASSERT_EQ(run({"--cloud", "out.ply"}).exitCode, 0);
    EXPECT_EQ(result.out, readFile("out.ply"));
    EXPECT_EQ(run({"--cloud", "/dev/fd/1"}).out, readFile("out.ply"));
    EXPECT_EQ(run({"--cloud", "/dev/null"}).exitCode, 0);
    // A write that finishes by renaming a new file over the old name would turn /dev/null into a
    // regular file. It must still be a character device afterwards.
    struct stat status {};
    ASSERT_EQ(0, ::stat("/dev/null", &status));
    EXPECT_TRUE(S_ISCHR(status.st_mode));
}

// "-" is the standard output: the same bytes as the file, and nothing but
// them there; a file named "-" is "./-".
TEST_F(RenderCli, DashWritesEachOutputToStandardOutput) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    // The two argument lists ask for the same output and differ in where it goes; file is the name
    // that toFile writes to.
    struct Output {
        std::vector<std::string> toFile;
        std::vector<std::string> toStandardOutput;
        const char* file;
    };
    const Output outputs[] = {
        {{"-o", "out.bmp"}, {"-o", "-"}, "out.bmp"},
        {{"--cloud", "out.ply"}, {"--cloud", "-"}, "out.ply"},
        {{"--mesh", "6", "--surface", "mesh.ply"}, {"--mesh", "6", "--surface", "-"}, "mesh.ply"},
        {{"--boundary", "b.stl", "--boundary-size", "6"},
         {"--boundary", "-", "--boundary-size", "6"},
         "b.stl"},
        {{"--mesh", "4", "--write-params", "p.vlm"},
         {"--mesh", "4", "--write-params", "-"},
         "p.vlm"},
    };
    for (const Output& output : outputs) {
        ASSERT_EQ(run(output.toFile).exitCode, 0) << output.file;
        const ProcessResult result = run(output.toStandardOutput);
        ASSERT_EQ(result.exitCode, 0) << output.file << ": " << result.err;
        // Two empty outputs would also be equal, so the file has to hold something before the
        // comparison means anything.
        EXPECT_FALSE(readFile(output.file).empty()) << output.file;
        EXPECT_EQ(result.out, readFile(output.file)) << output.file;
    }
    // With "-" there is no ending to choose a format by, and the picture is a bitmap, whose first
    // bytes are "BM". The cloud goes to its own file in the same run and must not get into the
    // picture's stream.
    EXPECT_EQ(run({"-o", "-", "--cloud", "out.ply"}).out.substr(0, 2), "BM");
    // This has to come before the next run, which does create a file of that name.
    EXPECT_FALSE(exists("-"));
    ASSERT_EQ(run({"--cloud", "./-"}).exitCode, 0);
    EXPECT_EQ(readFile("-"), readFile("out.ply"));
}

TEST_F(RenderCli, CloudModeComputesTheSameCloudAsTheSecondView) {
    // Without --mode the default picture is the surface, and the cloud comes
    // from a view of its own; with --mode cloud it is the picture's.
    ASSERT_EQ(run({"--cloud", "from-surface.ply"}).exitCode, 0);
    ASSERT_EQ(run({"--mode", "cloud", "-q", "--cloud", "from-cloud.ply"}).exitCode, 0);
    // Equal bytes mean that neither the mode nor "-q" changes the points, their order or the way
    // they are printed.
    EXPECT_EQ(readFile("from-surface.ply"), readFile("from-cloud.ply"));
}

TEST_F(RenderCli, MeshZeroWritesAnEmptyCloud) {
    ASSERT_EQ(run({"--mesh", "0", "--mode", "cloud", "--cloud", "out.ply"}).exitCode, 0);
    const std::vector<std::string> fileLines = lines(readFile("out.ply"));
    ASSERT_GE(fileLines.size(), 4u);
    EXPECT_EQ(fileLines[3], "element vertex 0");
    // "end_header" is the last line: an empty cloud is a complete header with no points after it.
    EXPECT_EQ(headerEnd(fileLines), fileLines.size());
}

TEST_F(RenderCli, SurfaceOfATwoByTwoMesh) {
    ASSERT_EQ(run({"--mesh", "2", "--surface", "mesh.ply"}).exitCode, 0);
    const std::vector<std::string> fileLines = lines(readFile("mesh.ply"));
    const std::size_t body = headerEnd(fileLines);
    // A mesh of 2 has 3 points along each side, so 9 vertex lines follow the header, and then 4
    // faces.
    ASSERT_EQ(fileLines.size(), body + 9 + 4);
    EXPECT_EQ(fileLines[3], "element vertex 9");
    // Searched for rather than indexed, because the vertex properties stand between the two
    // element lines.
    EXPECT_NE(std::find(fileLines.begin(), fileLines.end(), "element face 4"), fileLines.end());
    const std::vector<std::string> faces(fileLines.begin() + static_cast<long>(body) + 9,
                                         fileLines.end());
    // The leading 3 is the number of corners, and the rest are vertex indices from 0. With the
    // points laid out as rows 0 1 2, 3 4 5 and 6 7 8, each of the four squares gives one triangle;
    // the first square, 0 1 3 4, gives 0 4 1. The order of the corners is compared too, since it
    // decides which way a face looks.
    const std::vector<std::string> expected = {"3 0 4 1", "3 4 5 1", "3 3 7 4", "3 7 8 4"};
    EXPECT_EQ(faces, expected);
}

// The pictures: the viewer's 24-bit bitmap, and a PNG of the same pixels.
TEST_F(RenderCli, PicturesOfBothModes) {
    // The batch renderer draws with Mesa's software rasteriser, as the tests do.
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ::setenv("GALLIUM_DRIVER", "llvmpipe", 1);
    ASSERT_EQ(run({"-o", "surface.bmp"}).exitCode, 0);
    // The ending is in capitals on purpose: it must choose the bitmap format just as ".bmp" does.
    ASSERT_EQ(run({"--mode", "cloud", "--output", "cloud.BMP"}).exitCode, 0);
    ASSERT_EQ(run({"--mode", "cloud", "-o", "cloud.png"}).exitCode, 0);
    for (const char* name : {"surface.bmp", "cloud.BMP"}) {
        const std::string bytes = readFile(name);
        // A header of 54 bytes and 320 · 240 pixels of 3 bytes make 54 + 230400 = 230454. A row
        // takes 960 bytes, a multiple of 4, so the format adds no padding.
        ASSERT_EQ(bytes.size(), 230454u) << name;
        EXPECT_EQ(bytes.substr(0, 2), "BM") << name;
        // Counts colour bytes that are not zero, after the header. The bound of 100000 is a little
        // under half of the 230400, so a frame that stayed black fails although its size is right.
        const auto lit =
            std::count_if(bytes.begin() + 54, bytes.end(), [](char b) { return b != 0; });
        EXPECT_GT(lit, 100000) << name << ": a lit picture, not a black frame";
    }
    // Were "--mode" ignored, both pictures would be the same and pass the checks above.
    EXPECT_NE(readFile("surface.bmp"), readFile("cloud.BMP"));
    // A PNG file starts with one byte that is not text, followed by these three letters.
    EXPECT_EQ(readFile("cloud.png").substr(1, 3), "PNG");
}

TEST_F(RenderCli, WriteParamsRoundTripsTheDefaultFile) {
    ASSERT_EQ(run({"--mesh", "4", "--write-params", "first.vlm"}).exitCode, 0);
    const std::string first = readFile("first.vlm");
    EXPECT_EQ(first.size(), 363u);
    // The lines end in CR LF, also on a system that uses LF alone. Each run of readFile and
    // writeFile is binary, so the test sees these bytes as they are.
    EXPECT_TRUE(first.starts_with("15\r\n222\r\n222\r\n222\r\n111\r\n")) << first;
    EXPECT_TRUE(first.ends_with("\r\n1\r\n"));
    ASSERT_EQ(run({"first.vlm", "--mesh", "4", "--write-params", "second.vlm"}).exitCode, 0);
    // Reading the file and writing it again must give the same bytes, so a value that lost digits
    // or changed its form on the way would show here.
    EXPECT_EQ(readFile("second.vlm"), first);
}

TEST_F(RenderCli, FailedWriteLeavesWhatWasThere) {
    // A folder where the file should go: the write fails at its last step,
    // and neither the folder nor a half-written file is left changed behind.
    fs::create_directory(folder_ / "taken.ply");
    // With something inside, the folder can't be removed as an empty one could, and the contents
    // show whether it was touched.
    writeFile("taken.ply/inside", "older contents");
    const ProcessResult result = run({"--mesh", "2", "--surface", "taken.ply"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("\"taken.ply\""), std::string::npos) << result.err;
    EXPECT_EQ(readFile("taken.ply/inside"), "older contents");
    // Listing the whole folder finds a leftover temporary file whatever its name is. runProcess
    // has already removed its own two files, so the one entry must be the folder made above.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"taken.ply"});
}

TEST_F(RenderCli, BoundaryBeyondMemoryIsAUsageError) {
    // As with a mesh too large for memory, the size asked for is at fault, so the status is 2 and
    // not 1, and no output file may appear.
    const ProcessResult result = run({"--boundary", "out.stl", "--boundary-size", "29999"});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.err.starts_with("velmora-render: Boundary mesh size 29999 needs "))
        << result.err;
    EXPECT_FALSE(exists("out.stl"));
}

// A print: its size, base and walls reported with the mesh's figures.
TEST_F(RenderCli, PrintReadyBoundaryReportsItsSizeBaseAndWalls) {
    // "-q" does not silence the report on the boundary mesh: the lines checked below are still
    // expected on stderr.
    const ProcessResult result = run({"-q", "--boundary", "print.3mf", "--boundary-size", "24",
                                      "--print-size", "80", "--base", "4", "--min-wall", "1.5"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(result.err.starts_with("velmora-render: boundary mesh \"print.3mf\": "))
        << result.err;
    // The size must begin with 80, the print size asked for, and the wall limit must come back as
    // 1.5 mm. The measured figures, such as volume and thinnest wall, are left open.
    for (const char* part : {" mm³, ", "; 1 piece kept", "; 80 x ", " mm, base ",
                             "; thinnest wall ", " of the surface thinner than 1.5 mm\n"})
        EXPECT_NE(result.err.find(part), std::string::npos) << part << " in " << result.err;
    // A 3MF file is a zip archive, and those start with the letters "PK".
    EXPECT_TRUE(readFile("print.3mf").starts_with("PK")) << "a zip package";
}

// Binary STL: 80 header bytes, the count, 50 bytes per triangle; the count
// is the one reported with the other figures.
TEST_F(RenderCli, BoundaryStlHoldsTheTrianglesItReports) {
    const ProcessResult result = run({"-q", "--boundary", "out.stl", "--boundary-size", "10"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    const std::string bytes = readFile("out.stl");
    // 80 bytes of header and 4 of count must be there before the count is read.
    ASSERT_GE(bytes.size(), 84u);
    std::uint32_t count = 0;
    // The count is stored with its lowest byte first, so the loop goes from byte 83 down to byte
    // 80. Bytes 2C 01 00 00 give 0, 0, 1 and then 1 · 256 + 44 = 300, and the file must be 84 + 50
    // · 300 = 15084 bytes long. The cast keeps a byte of 80 or more, in hexadecimal, from turning
    // negative and setting all the higher bits.
    for (int n = 3; n >= 0; --n) count = count << 8 | static_cast<unsigned char>(bytes[80 + n]);
    EXPECT_GT(count, 0u);
    // Equality rules out both a file cut short and extra bytes at its end.
    EXPECT_EQ(bytes.size(), 84u + 50u * count);
    EXPECT_TRUE(result.err.starts_with(
        "velmora-render: boundary mesh \"out.stl\": " + std::to_string(count) + " triangles, "))
        << result.err;
    EXPECT_NE(result.err.find(" vertices, enclosed volume "), std::string::npos) << result.err;
}

TEST_F(RenderCli, RefusedBoundaryLeavesTheOldFile) {
    writeFile("old.ply", "older contents");
    // The folder itself can still be written to, so a new file renamed over this one would succeed
    // in spite of the missing permission. The run has to respect the file's own permission and
    // refuse.
    fs::permissions(folder_ / "old.ply", fs::perms::owner_read | fs::perms::group_read);
    const ProcessResult result = run({"-q", "--boundary", "old.ply", "--boundary-size", "8"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.err.find("\"old.ply\""), std::string::npos) << result.err;
    EXPECT_EQ(readFile("old.ply"), "older contents");
    // Any other entry would be a file left behind by the refused write.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"old.ply"});
}

// A file named "-" is given as "./-"; the outputs that take their format
// from the name's ending need one there.
TEST_F(RenderCli, AFileNamedDashIsGivenAsDotSlashDash) {
    // A cloud is written as PLY whatever its name ends in, so "./-" is enough here.
    ASSERT_EQ(run({"-q", "--mesh", "2", "--cloud", "./-"}).exitCode, 0);
    EXPECT_TRUE(readFile("-").starts_with("ply\n"));
    ASSERT_EQ(run({"-q", "--boundary", "./-.stl", "--boundary-size", "6"}).exitCode, 0);
    // More than the 84 bytes of header and count means that there are triangles in it.
    EXPECT_GT(readFile("-.stl").size(), 84u);
    // The boundary mesh has four formats and "./-" names none of them, so the command line is
    // refused with status 2.
    const ProcessResult bare = run({"-q", "--boundary", "./-"});
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_TRUE(bare.err.starts_with(
        "velmora-render: cannot write a boundary mesh to \"./-\": the name must end in .stl, "
        ".ply, .obj or .3mf"))
        << bare.err;
}

}  // namespace
}  // namespace velmora
