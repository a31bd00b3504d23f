// velmora-render --boundary on hostile parameter files and under failures:
// every window gives a mesh or a clear message, and a hard-linked target
// keeps its older bytes under both names on a full disk or a signal.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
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

constexpr const char* kRefusal =
    "velmora-render: The boundary mesh's window is too small or too large for float "
    "coordinates (lattice step ";

class BoundarySafety : public testing::RenderCliFixture {
protected:
    void TearDown() override {
        for (const fs::path& mounted : mounts_) ::umount(mounted.c_str());
        RenderCliFixture::TearDown();
    }

    std::vector<std::string> names(const fs::path& folder) const {
        std::vector<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

    // A folder on a tmpfs of the size given, or "" where none can be mounted.
    fs::path smallDisk(const char* size) {
        const fs::path disk = folder_ / "disk";
        fs::create_directory(disk);
        if (::mount("velmora-test", disk.c_str(), "tmpfs", 0, size) != 0) return {};
        mounts_.push_back(disk);
        return disk;
    }

    std::vector<fs::path> mounts_;
};

struct HostileCase {
    const char* name;
    // The file from the default lines (each ending in "\r").
    std::function<std::string(std::vector<std::string>)> file;
    int exitCode;
    std::string message;  // the start of stderr
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The default file with line `number` (from 1) holding value.
std::function<std::string(std::vector<std::string>)> withLine(int number, std::string value) {
    return [number, value](std::vector<std::string> lines) {
        lines[number - 1] = value + "\r";
        return joined(lines);
    };
}

constexpr int kMagnificationLine = 37;
constexpr int kFirstConstantLine = 41;

std::string everyLine(const std::string& line) {
    std::string text;
    for (int n = 0; n < 45; ++n) text += line + "\r\n";
    return text;
}

// UTF-16 with a byte-order mark: every number reads as 0.
std::string utf16(const std::string& text) {
    std::string wide = "\xff\xfe";
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

class HostileBoundary : public BoundarySafety, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileBoundary, GivesAMeshOrAClearMessage) {
    ASSERT_EQ(run({"--write-params", "default.vlm"}).exitCode, 0);
    std::vector<std::string> lines;
    {
        std::istringstream stream(readFile("default.vlm"));
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
    }
    ASSERT_EQ(lines.size(), 45u);
    const HostileCase& c = GetParam();
    writeFile("hostile.vlm", c.file(lines));
    for (const char* ending : {"stl", "ply"}) {
        SCOPED_TRACE(ending);
        const std::string target = std::string("hostile.") + ending;
        const ProcessResult result =
            run({"-q", "hostile.vlm", "--boundary", target, "--boundary-size", "12"});
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE(result.err.starts_with(c.message)) << result.err;
        EXPECT_EQ(result.out, "");
        // A refused window writes nothing; a mesh is whole, empty or not.
        if (c.message == kRefusal) {
            EXPECT_FALSE(fs::exists(folder_ / target));
            continue;
        }
        const std::string bytes = readFile(target);
        if (std::string(ending) == "stl") {
            ASSERT_GE(bytes.size(), 84u);
            std::uint32_t count = 0;
            for (int n = 3; n >= 0; --n)
                count = count << 8 | static_cast<unsigned char>(bytes[80 + n]);
            EXPECT_EQ(bytes.size(), 84u + 50u * count);
        } else {
            EXPECT_TRUE(bytes.starts_with("ply\nformat binary_little_endian 1.0\n"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileBoundary,
    ::testing::Values(
        HostileCase{"MagnificationZero", withLine(kMagnificationLine, "0"), 1, kRefusal},
        HostileCase{"MagnificationTiny", withLine(kMagnificationLine, "1e-40"), 1, kRefusal},
        HostileCase{"MagnificationTinier", withLine(kMagnificationLine, "1e-300"), 1, kRefusal},
        HostileCase{"MagnificationHuge", withLine(kMagnificationLine, "1e44"), 1, kRefusal},
        HostileCase{"MagnificationHuger", withLine(kMagnificationLine, "1e300"), 1, kRefusal},
        HostileCase{"MagnificationNan", withLine(kMagnificationLine, "nan"), 1, kRefusal},
        HostileCase{"MagnificationInfinite", withLine(kMagnificationLine, "inf"), 1, kRefusal},
        HostileCase{"MagnificationNegative", withLine(kMagnificationLine, "-1.2"), 1, kRefusal},
        HostileCase{"Utf16", [](std::vector<std::string> lines) { return utf16(joined(lines)); }, 1,
                    kRefusal},
        HostileCase{"LinesOfSpaces", [](std::vector<std::string>) { return everyLine("   "); }, 1,
                    kRefusal},
        HostileCase{"LinesOfLetters", [](std::vector<std::string>) { return everyLine("abc"); }, 1,
                    kRefusal},
        HostileCase{"MagnificationLarge", withLine(kMagnificationLine, "1e30"), 0,
                    "velmora-render: boundary mesh \"hostile."},
        HostileCase{"ConstantsNan",
                    [](std::vector<std::string> lines) {
                        for (int n = 0; n < 4; ++n) lines[kFirstConstantLine - 1 + n] = "nan\r";
                        return joined(lines);
                    },
                    0, "velmora-render: boundary mesh \"hostile."},
        // Nothing is inside: the file is written without triangles, and said.
        HostileCase{"ConstantsInfinite",
                    [](std::vector<std::string> lines) {
                        lines[kFirstConstantLine - 1] = "inf\r";
                        lines[kFirstConstantLine + 2] = "-inf\r";
                        return joined(lines);
                    },
                    1, "velmora-render: boundary mesh \"hostile."}),
    [](const auto& info) { return std::string(info.param.name); });

// The empty mesh's warning in full, and the file it leaves: valid, and
// without triangles.
TEST_F(BoundarySafety, AnEmptyMeshIsWrittenAndSaid) {
    const ProcessResult result = run({"-q", "--boundary", "empty.stl", "--boundary-size", "3"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err.substr(result.err.find('\n') + 1),
              "velmora-render: warning: The boundary mesh \"empty.stl\" is empty: no sample of "
              "its lattice is inside the set; a larger lattice size may find some.\n");
    EXPECT_EQ(readFile("empty.stl").size(), 84u);
}

// Every kind of output to a hard-linked target on a full disk: the run
// fails naming the disk's error, and both names keep the older bytes.
TEST_F(BoundarySafety, AFullDiskLeavesAHardLinkedTargetWhole) {
    const fs::path disk = smallDisk("size=256k");
    if (disk.empty()) GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    struct Output {
        const char* option;
        const char* name;
    };
    const Output outputs[] = {{"-o", "picture.bmp"},       {"-o", "picture.png"},
                              {"--cloud", "cloud.ply"},    {"--surface", "surface.ply"},
                              {"--write-params", "p.vlm"}, {"--boundary", "mesh.stl"},
                              {"--boundary", "mesh.ply"}};
    for (const Output& output : outputs) {
        SCOPED_TRACE(output.name);
        const fs::path target = disk / output.name, other = disk / "other";
        std::ofstream(target) << "older bytes";
        fs::create_hard_link(target, other);
        // Every block of the disk taken.
        {
            std::ofstream filler(disk / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
        }
        const ProcessResult result =
            run({"-q", output.option, target.string(), "--mesh", "40", "--boundary-size", "20"});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
        EXPECT_EQ(readFile((fs::path("disk") / output.name).string()), "older bytes");
        EXPECT_EQ(readFile("disk/other"), "older bytes");
        std::vector<std::string> expected = {"filler", output.name, "other"};
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(names(disk), expected);
        fs::remove(target);
        fs::remove(other);
        fs::remove(disk / "filler");
    }
}

// The mesh is whole in memory before its file is written, so every count
// goes before the data and no target needs a spool: the standard output
// gets the STL directly, and a temporary folder too small to hold it is
// neither used nor blamed. A PLY to a regular file beside it needs no room
// there either.
TEST_F(BoundarySafety, NoTargetNeedsASpoolInTmpdir) {
    const fs::path disk = smallDisk("size=64k");
    if (disk.empty()) GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous ? previous : "";
    ::setenv("TMPDIR", disk.c_str(), 1);
    const ProcessResult piped = run({"-q", "--boundary", "-", "--boundary-size", "40"});
    const ProcessResult ply = run({"-q", "--boundary", "mesh.ply", "--boundary-size", "40"});
    previous ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    EXPECT_EQ(piped.exitCode, 0) << piped.err;
    ASSERT_GT(piped.out.size(), 64u * 1024u) << "more than the temporary folder holds";
    std::uint32_t count = 0;
    for (int n = 3; n >= 0; --n) count = count << 8 | static_cast<unsigned char>(piped.out[80 + n]);
    EXPECT_EQ(piped.out.size(), 84u + 50u * count);
    EXPECT_EQ(ply.exitCode, 0) << ply.err;
    EXPECT_GT(readFile("mesh.ply").size(), 64u * 1024u);
    EXPECT_TRUE(names(disk).empty());
}

// Whether the process has a temporary file open in folder: the mesh is
// being built.
bool buildsIn(pid_t pid, const fs::path& folder) {
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(descriptors, error)) {
        const fs::path target = fs::read_symlink(entry.path(), error);
        if (!error && target.string().starts_with(folder.string() + "/") &&
            target.string().ends_with("(deleted)"))
            return true;
    }
    return false;
}

// Ctrl-C or SIGTERM during a long --boundary: the program ends with the
// signal, and a hard-linked target keeps its older bytes under both names.
TEST_F(BoundarySafety, ASignalLeavesAHardLinkedTargetWhole) {
    writeFile("linked.stl", "older bytes");
    fs::create_hard_link(folder_ / "linked.stl", folder_ / "other.stl");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (::chdir(folder_.c_str()) != 0) ::_exit(127);
            ::execl(VELMORA_RENDER_BINARY, VELMORA_RENDER_BINARY, "-q", "--boundary", "linked.stl",
                    "--boundary-size", "1200", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        while (!buildsIn(child, folder_) && ::waitpid(child, nullptr, WNOHANG) == 0)
            ::usleep(10000);
        ::kill(child, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(readFile("linked.stl"), "older bytes");
        EXPECT_EQ(readFile("other.stl"), "older bytes");
        EXPECT_EQ(names(folder_), (std::vector<std::string>{"linked.stl", "other.stl"}));
    }
}

// As an ordinary user allowed one process (ulimit -u 1), no thread can
// start: the run does without them and writes the same bytes.
TEST_F(BoundarySafety, NoThreadsToBeHadGiveTheSameBytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' own threads need the processes the limit denies";
#else
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no setpriv to change user";
    fs::permissions(folder_, fs::perms::all);
    const std::vector<std::string> outputs = {"--boundary", "mesh.stl", "--boundary-size",
                                              "40",         "--cloud",  "cloud.ply"};
    std::vector<std::string> arguments = {"-q"};
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    ASSERT_EQ(run(arguments).exitCode, 0);
    const std::string mesh = readFile("mesh.stl"), cloud = readFile("cloud.ply");
    fs::remove(folder_ / "mesh.stl");
    fs::remove(folder_ / "cloud.ply");
    std::vector<std::string> limited = {
        "-c",
        "ulimit -u 1 && exec setpriv --reuid=65534 --regid=65534 --clear-groups \"$0\" \"$@\"",
        VELMORA_RENDER_BINARY};
    limited.insert(limited.end(), arguments.begin(), arguments.end());
    const ProcessResult result = testing::runProcess("/bin/bash", limited, folder_.string());
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(mesh == readFile("mesh.stl"));
    EXPECT_TRUE(cloud == readFile("cloud.ply"));
#endif
}

}  // namespace
}  // namespace velmora
