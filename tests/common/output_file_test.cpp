// Where written bytes land: every kind of target, and what is left after a
// failure or a signal.
#include "common/output_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "common/exit_signals.h"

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
        writeRegularFilesOnly(false);
        for (const fs::path& mounted : mounts_) ::umount(mounted.c_str());
        fs::remove_all(folder_);
    }

    // A folder on a tmpfs of the size given, or "" where none can be mounted.
    std::string smallDisk(const std::string& name, const char* size) {
        const fs::path folder = folder_ / name;
        fs::create_directory(folder);
        if (::mount("velmora-test", folder.c_str(), "tmpfs", 0, size) != 0) return {};
        mounts_.push_back(folder);
        return folder.string();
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
    std::vector<fs::path> mounts_;
};

// Runs body in a child process; returns its wait status.
template <typename Body>
int inChild(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::alarm(20);  // a test that would hang fails instead
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

std::string entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) text += name + " ";
    return text;
}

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

// A header with placeholder counts, patched once they are known, on every
// kind of target: while still in the buffer, after it was written out, and
// on a FIFO, which then receives the whole file at commit.
TEST_F(OutputFileTest, PatchesAHeaderWrittenBefore) {
    const std::string body(200 * 1024, 'b');
    const std::string expected = "count=0042\n" + body + "end";
    const auto writePatched = [&](const std::string& path) {
        OutputFile file(path, OutputFile::Patching::allowed);
        file.write("count=????\n");
        file.patch(6, "00");  // still in the buffer
        file.write(body);
        file.write("end");
        file.patch(8, "42");  // long written out
        EXPECT_EQ(expected.size(), file.size());
        return file.commit();
    };
    EXPECT_EQ("", failureOf(writePatched(pathOf("new.stl"))));
    EXPECT_TRUE(expected == contents(pathOf("new.stl")));
    fs::create_hard_link(pathOf("new.stl"), folder_ / "linked.stl");
    std::ofstream(pathOf("new.stl")) << "older";
    EXPECT_EQ("", failureOf(writePatched(pathOf("linked.stl"))));
    EXPECT_TRUE(expected == contents(pathOf("new.stl")));

    const std::string fifo = pathOf("pipe");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::string received;
    std::thread reader([&] { received = contents(fifo); });
    EXPECT_EQ("", failureOf(writePatched(fifo)));
    reader.join();
    EXPECT_EQ(expected.size(), received.size());
    EXPECT_TRUE(expected == received);
}

// Patching a target written as the bytes come is refused, not done wrong.
TEST_F(OutputFileTest, PatchingAStreamedTargetIsAnError) {
    OutputFile file("/dev/null");
    file.write(std::string(100 * 1024, 'x'));
    file.patch(0, "y");
    const FileStatus written = file.commit();
    ASSERT_FALSE(written);
    EXPECT_EQ(ESPIPE, written.error().code);
}

// A spooled target whose temporary folder is full: the message names that
// folder, not the target.
TEST_F(OutputFileTest, AFullTemporaryFolderIsNamed) {
    const std::string spool = smallDisk("spool", "size=64k");
    if (spool.empty()) GTEST_SKIP() << "cannot mount a small tmpfs";
    const char* previous = std::getenv("TMPDIR");
    const std::string kept = previous ? previous : "";
    ::setenv("TMPDIR", spool.c_str(), 1);
    OutputFile file("/dev/null", OutputFile::Patching::allowed);
    file.write(std::string(200 * 1024, 'x'));
    const FileStatus written = file.commit();
    previous ? ::setenv("TMPDIR", kept.c_str(), 1) : ::unsetenv("TMPDIR");
    ASSERT_FALSE(written);
    EXPECT_EQ("Cannot write \"/dev/null\": No space left on device in the temporary folder \"" +
                  spool + "\"",
              written.error().message());
    EXPECT_EQ("", entriesOf(spool));
}

// A hard-linked file is rewritten in place only once the new contents
// exist whole: a disk too full for them leaves the older bytes under both
// names, and so does a disk that takes them but not the file's growth (the
// older bytes are written back).
TEST_F(OutputFileTest, HardLinkedFileKeepsItsOlderBytesOnAFullDisk) {
    struct Case {
        const char* what;
        std::size_t olderBytes, newBytes;
    };
    for (const bool hidden : {false, true})
        for (const Case& c : {Case{"no room for the new bytes", 5, 200 * 1024},
                              Case{"no room to grow in place", 4096, 40 * 1024}}) {
            useHiddenTemporaryNamesForTesting(hidden);
            const std::string disk = smallDisk(
                std::string("disk") + (hidden ? "h" : "") + std::to_string(c.newBytes), "size=64k");
            if (disk.empty()) GTEST_SKIP() << "cannot mount a small tmpfs";
            const std::string older(c.olderBytes, 'o');
            std::ofstream(disk + "/first.stl") << older;
            fs::create_hard_link(disk + "/first.stl", disk + "/second.stl");
            const FileStatus written =
                writeWholeFile(disk + "/first.stl", std::string(c.newBytes, 'n'));
            ASSERT_FALSE(written) << c.what;
            EXPECT_EQ(ENOSPC, written.error().code) << c.what;
            EXPECT_EQ(older, contents(disk + "/first.stl")) << c.what << ", hidden " << hidden;
            EXPECT_EQ(older, contents(disk + "/second.stl")) << c.what;
            EXPECT_EQ("first.stl second.stl ", entriesOf(disk)) << c.what;
        }
}

// A signal before the commit leaves a hard-linked file as it was; a signal
// while the file is rewritten in place waits until it is whole.
TEST_F(OutputFileTest, SignalsLeaveAHardLinkedFileWhole) {
    const std::string first = make("first.ply", "older");
    fs::create_hard_link(first, folder_ / "second.ply");
    for (const int signal : {SIGINT, SIGTERM}) {
        const int status = inChild([&] {
            OutputFile file(first);
            file.write(std::string(300 * 1024, 'n'));
            ::raise(signal);
        });
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ("older", contents(pathOf("second.ply")));
    }
    const int status = inChild([&] {
        const ExitSignalHold hold;
        ::raise(SIGTERM);
        std::ofstream(pathOf("after-the-signal")) << "finished";
    });
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_EQ("finished", contents(pathOf("after-the-signal")));
    EXPECT_EQ("after-the-signal first.ply second.ply ", entriesOf(folder_.string()));
}

// A file the user may write in a folder the user may not is written in
// place, as the shell's ">" would write it.
TEST_F(OutputFileTest, WritesAWritableFileInALockedFolder) {
    const fs::path locked = folder_ / "locked";
    fs::create_directory(locked);
    const std::string path = (locked / "open.vlm").string();
    std::ofstream(path) << "older";
    ::chmod(path.c_str(), 0666);
    ::chmod(locked.c_str(), 0555);
    ::chmod(folder_.c_str(), 0755);
    struct stat before = statusOf(path);
    const int status = inChild([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
        const FileStatus written = writeWholeFile(path, "the new contents");
        if (!written) std::fprintf(stderr, "%s\n", written.error().message().c_str());
        ::_exit(written ? 0 : 1);
    });
    ::chmod(locked.c_str(), 0755);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) GTEST_SKIP() << "cannot change user";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("the new contents", contents(path));
    EXPECT_EQ(before.st_ino, statusOf(path).st_ino);
}

TEST_F(OutputFileTest, KeepsExtendedAttributes) {
    const std::string path = make("tagged.bmp", "older");
    if (::setxattr(path.c_str(), "user.velmora.tag", "blue", 4, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    EXPECT_EQ("", failureOf(writeWholeFile(path, "new")));
    char value[16] = {};
    EXPECT_EQ(4, ::getxattr(path.c_str(), "user.velmora.tag", value, sizeof value));
    EXPECT_EQ(std::string("blue"), value);
}

// The viewer writes regular files only: a FIFO nobody reads is refused at
// once instead of waiting in its open.
TEST_F(OutputFileTest, RegularFilesOnlyRefusesAFifoAtOnce) {
    const std::string fifo = pathOf("pipe");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    const int status = inChild([&] {
        writeRegularFilesOnly(true);
        const FileStatus written = writeWholeFile(fifo, "never read");
        const bool refused = !written && written.error().message() ==
                                             "Cannot write \"" + fifo + "\": not a regular file";
        ::_exit(refused ? 0 : 1);
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    writeRegularFilesOnly(true);
    EXPECT_EQ("", failureOf(writeWholeFile(pathOf("plain.vlm"), "fine")));
}

}  // namespace
}  // namespace velmora
