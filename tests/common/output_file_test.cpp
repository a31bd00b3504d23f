// Where written bytes land: every kind of target, and what is left after a
// failure or a signal.
#include "common/output_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;

class OutputFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "velmora-output-XXXXXX").string();
        ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
        folder_ = pattern;
    }
    void TearDown() override {
        useHiddenTemporaryNamesForTesting(false);
        fs::remove_all(folder_);
    }

    std::string pathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::string make(const std::string& name, const std::string& bytes, mode_t mode = 0644) const {
        std::ofstream(pathOf(name), std::ios::binary) << bytes;
        ::chmod(pathOf(name).c_str(), mode);
        return pathOf(name);
    }

    static std::string contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_;
};

// "" for a file written, else the message of the error that stopped it.
std::string failureOf(const FileStatus& written) {
    return written ? std::string() : written.error().message();
}

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(0, ::lstat(path.c_str(), &status)) << path;
    return status;
}

TEST_F(OutputFileTest, ReplacesARegularFileKeepingItsMode) {
    for (const bool hidden : {false, true}) {
        useHiddenTemporaryNamesForTesting(hidden);
        const std::string path = make("pic.vlm", "an older and longer file", 0640);
        EXPECT_EQ("", failureOf(writeWholeFile(path, "new")));
        EXPECT_EQ("new", contents(path));
        EXPECT_EQ(S_IFREG | 0640u, statusOf(path).st_mode) << "hidden names: " << hidden;
        EXPECT_EQ(std::vector<std::string>{"pic.vlm"}, entries());
    }
}

TEST_F(OutputFileTest, NewFileTakesTheUmask) {
    const mode_t previous = ::umask(027);
    EXPECT_EQ("", failureOf(writeWholeFile(pathOf("new.ply"), "bytes")));
    ::umask(previous);
    EXPECT_EQ(S_IFREG | 0640u, statusOf(pathOf("new.ply")).st_mode);
    EXPECT_EQ("bytes", contents(pathOf("new.ply")));
}

TEST_F(OutputFileTest, FollowsASymbolicLinkAndKeepsIt) {
    const std::string target = make("target.ply", "old");
    fs::create_symlink("target.ply", folder_ / "link.ply");
    EXPECT_EQ("", failureOf(writeWholeFile(pathOf("link.ply"), "new")));
    EXPECT_TRUE(S_ISLNK(statusOf(pathOf("link.ply")).st_mode));
    EXPECT_EQ("new", contents(target));
    // A link to a file still to come creates that file.
    fs::create_symlink("later.ply", folder_ / "dangling.ply");
    EXPECT_EQ("", failureOf(writeWholeFile(pathOf("dangling.ply"), "made")));
    EXPECT_EQ("made", contents(pathOf("later.ply")));
}

TEST_F(OutputFileTest, KeepsHardLinks) {
    const std::string first = make("first.bmp", "old");
    fs::create_hard_link(first, folder_ / "second.bmp");
    EXPECT_EQ("", failureOf(writeWholeFile(first, "new contents")));
    EXPECT_EQ("new contents", contents(pathOf("second.bmp")));
    EXPECT_EQ(2u, statusOf(first).st_nlink);
}

TEST_F(OutputFileTest, WritesDevicesInPlace) {
    EXPECT_EQ("", failureOf(writeWholeFile("/dev/null", "discarded")));
    EXPECT_TRUE(S_ISCHR(statusOf("/dev/null").st_mode));
}

TEST_F(OutputFileTest, WritesAFifoDirectly) {
    const std::string fifo = pathOf("pipe");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::string received;
    std::thread reader([&] { received = contents(fifo); });
    EXPECT_EQ("", failureOf(writeWholeFile(fifo, "through the pipe")));
    reader.join();
    EXPECT_EQ("through the pipe", received);
    EXPECT_TRUE(S_ISFIFO(statusOf(fifo).st_mode));
}

TEST_F(OutputFileTest, WritesTheLongestName) {
    const std::string name(255, 'n');
    EXPECT_EQ("", failureOf(writeWholeFile(pathOf(name), "x")));
    EXPECT_EQ("", failureOf(writeWholeFile(pathOf(name), "y")));
    EXPECT_EQ("y", contents(pathOf(name)));
    EXPECT_EQ(std::vector<std::string>{name}, entries());
}

struct RefusedCase {
    const char* name;
    int code;
};

// A read-only file (for root too: it has no write bit) and a folder.
TEST_F(OutputFileTest, RefusesAtOpenWhatCannotBeWritten) {
    make("readonly.vlm", "kept", 0444);
    fs::create_directory(folder_ / "folder.ply");
    for (const RefusedCase& c :
         {RefusedCase{"readonly.vlm", EACCES}, RefusedCase{"folder.ply", EISDIR},
          RefusedCase{"missing/x.ply", ENOENT}}) {
        const FileStatus written = writeWholeFile(pathOf(c.name), "new");
        ASSERT_FALSE(written) << c.name;
        const FileError& error = written.error();
        EXPECT_EQ(FileStage::open, error.stage) << c.name;
        EXPECT_EQ(c.code, error.code) << c.name;
        EXPECT_EQ("Cannot write \"" + pathOf(c.name) + "\": " + std::strerror(c.code),
                  error.message());
    }
    EXPECT_EQ("kept", contents(pathOf("readonly.vlm")));
    EXPECT_EQ(S_IFREG | 0444u, statusOf(pathOf("readonly.vlm")).st_mode);
    EXPECT_EQ((std::vector<std::string>{"folder.ply", "readonly.vlm"}), entries());
}

TEST_F(OutputFileTest, FullDeviceIsAWriteError) {
    const FileStatus written = writeWholeFile("/dev/full", "no room");
    ASSERT_FALSE(written);
    const FileError& error = written.error();
    EXPECT_EQ(FileStage::write, error.stage);
    EXPECT_EQ(ENOSPC, error.code);
    EXPECT_EQ("Cannot write \"/dev/full\": No space left on device", error.message());
}

// A file system of 64 KiB: a larger file fails while it is written, and the
// older file stays whole.
TEST_F(OutputFileTest, FullDiskKeepsTheOlderFile) {
    const fs::path small = folder_ / "small";
    fs::create_directory(small);
    if (::mount("velmora-test", small.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs: " << std::strerror(errno);
    for (const bool hidden : {false, true}) {
        useHiddenTemporaryNamesForTesting(hidden);
        const std::string path = (small / "cloud.ply").string();
        std::ofstream(path) << "older";
        const FileStatus written = writeWholeFile(path, std::string(200 * 1024, 'x'));
        ASSERT_FALSE(written);
        const FileError& error = written.error();
        EXPECT_EQ(FileStage::write, error.stage);
        EXPECT_EQ(ENOSPC, error.code);
        EXPECT_EQ("older", contents(path));
        EXPECT_EQ(1, std::distance(fs::directory_iterator(small), fs::directory_iterator{}));
    }
    ::umount(small.c_str());
}

// A signal during a write ends the program and leaves no file behind.
TEST_F(OutputFileTest, SignalsLeaveNoTemporaryFile) {
    for (const bool hidden : {false, true})
        for (const int signal : {SIGINT, SIGTERM}) {
            const pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                useHiddenTemporaryNamesForTesting(hidden);
                OutputFile file(pathOf("out.ply"));
                file.write(std::string(100000, 'x'));
                ::raise(signal);
                ::_exit(0);
            }
            int status = 0;
            ASSERT_EQ(child, ::waitpid(child, &status, 0));
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
            EXPECT_EQ(std::vector<std::string>{}, entries()) << "hidden names: " << hidden;
        }
}

}  // namespace
}  // namespace velmora
