/*
 * Checks saveParameterFile() and loadParameterFile() against real files: the bytes a save leaves
 * on disk, what a load brings back, and the exact message of each failure tried here. Each test
 * works in a temporary folder of its own, which the fixture creates and removes. Failed saves must
 * keep the old file and failed loads the old parameters, so those tests compare the state after
 * the call with the one before.
 */
#include "params/parameter_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/params/parameter_fixtures.h"

namespace velmora {
namespace {

namespace fs = std::filesystem;
using test::distinctLines;
using test::distinctParameters;
using test::expectSameParameters;
using test::joinLines;

class ParameterFile : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-params-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override { fs::remove_all(folder_); }

    std::string pathOf(const std::string& name) const { return (folder_ / name).string(); }

    // The unnamed stream is destroyed at the end of its statement, so the bytes are flushed and
    // the file is closed before the path is returned.
    std::string make(const std::string& name, const std::string& bytes) const {
        std::ofstream(pathOf(name), std::ios::binary) << bytes;
        return pathOf(name);
    }

    static std::string contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        return names;
    }

    fs::path folder_;
};

// Lets the process write files of at most `bytes` bytes while it lives; a
// longer write then fails with EFBIG instead of raising SIGXFSZ. Unlike a
// read-only folder this holds for root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &previous_);
        // Ignored before the limit is set, because the default action of SIGXFSZ ends the process.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        // Only the soft limit drops. The hard one stays, so the destructor can raise the soft
        // limit again without privileges.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &previous_);
        // Restored after the limit, so no write meets the low limit with the old handler.
        std::signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

// The message of a failed save, or nothing.
std::optional<std::string> saveMessage(const std::string& path, const ViewParameters& parameters) {
    const FileStatus saved = saveParameterFile(path, parameters);
    if (saved) return std::nullopt;
    return saved.error().message();
}

TEST_F(ParameterFile, SavesTheLinesAndLoadsThemBack) {
    const std::string path = pathOf("pic.vlm");
    make("pic.vlm", "an older file that is longer than the new one will be\r\n");
    ASSERT_EQ(std::nullopt, saveMessage(path, distinctParameters()));
    EXPECT_EQ(joinLines(distinctLines()), contents(path));

    ViewParameters loaded = distinctParameters();
    // Starting from the distinct set keeps the mesh and picture sizes, which the file lacks, equal
    // in the final comparison. The two changed fields show that the load stores values: 1 must
    // become 23 again and 9.0 must become -0.5.
    loaded.maxIterations = 1;
    loaded.cr = 9.0;
    ASSERT_EQ("", loadParameterFile(path, loaded).error());
    expectSameParameters(distinctParameters(), loaded);
}

TEST_F(ParameterFile, FailedSavesReportTheFileAndKeepTheOldOne) {
    const std::string missingFolder = pathOf("missing/pic.vlm");
    EXPECT_EQ("Cannot write \"" + missingFolder + "\": No such file or directory",
              saveMessage(missingFolder, ViewParameters{}));

    const std::string old = make("pic.vlm", "old\r\n");
    {
        // The defaults take 363 bytes and cannot fit in 100. The block ends the limit early
        // because it covers every file the process writes, a redirected test log included.
        FileSizeLimit limit(100);
        EXPECT_EQ("Cannot write \"" + old + "\": File too large",
                  saveMessage(old, ViewParameters{}));
    }
    EXPECT_EQ("old\r\n", contents(old));
    // No partly written or temporary file may stay beside the old one.
    EXPECT_EQ(std::vector<std::string>{"pic.vlm"}, folderEntries());
}

TEST_F(ParameterFile, FailedLoadsReportTheFileAndChangeNothing) {
    fs::create_directory(pathOf("folder.vlm"));
    struct Case {
        std::string path;
        std::string error;
    };
    const Case cases[] = {
        {pathOf("missing.vlm"),
         "Cannot read \"" + pathOf("missing.vlm") + "\": No such file or directory"},
        {pathOf("folder.vlm"), "Cannot read \"" + pathOf("folder.vlm") + "\": Is a directory"},
        {make("empty.vlm", ""),
         "The parameter file \"" + pathOf("empty.vlm") + "\" has only 0 of its 45 lines."},
        {make("short.vlm", "15\r\n222\r\n"),
         "The parameter file \"" + pathOf("short.vlm") + "\" has only 2 of its 45 lines."},
    };
    for (const Case& c : cases) {
        // The text of short.vlm would turn maxIterations from 23 into 15 if lines were stored as
        // they are read.
        ViewParameters parameters = distinctParameters();
        EXPECT_EQ(c.error, loadParameterFile(c.path, parameters).error());
        expectSameParameters(distinctParameters(), parameters);
    }
}

TEST_F(ParameterFile, LoadsFortyFiveLinesOfTheLongestLengthReadInOnePiece) {
    // 197 characters and CR LF: 199 bytes a line, the most one read takes.
    std::string bytes;
    for (int line = 1; line <= kParameterLines; ++line) bytes += std::string(196, ' ') + "3\r\n";
    // 45 lines of 199 bytes make 8955; the 100000 nines after them have no line end and must not
    // affect the load.
    const std::string path = make("long.vlm", bytes + std::string(100000, '9'));

    ViewParameters loaded;
    ASSERT_EQ("", loadParameterFile(path, loaded).error());
    EXPECT_EQ(3, loaded.maxIterations);
    EXPECT_EQ(3.0, loaded.ck);
    EXPECT_EQ(3, loaded.surfaceWithQuaternion);
}

}  // namespace
}  // namespace velmora
