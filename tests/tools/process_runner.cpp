/*
 * Starts a program with posix_spawn, waits for it to end and returns its exit status with
 * everything it printed. The output goes through two files in the working folder instead of pipes,
 * so a program that prints a lot can't block on a full pipe. Both files are read after the exit
 * and then removed.
 */
#include "tests/tools/process_runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

// The child gets this environment, so a setenv() in a test reaches the program it runs.
extern char** environ;

namespace velmora::testing {

namespace {

// A file that can't be opened reads as an empty string.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

int waitForExit(pid_t pid) {
    int status = 0;
    // A signal may interrupt the wait before the child has ended; the wait is then taken up again.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult runProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::string& workingFolder) {
    const std::filesystem::path folder(workingFolder);
    const std::string outPath = (folder / ".stdout").string();
    const std::string errPath = (folder / ".stderr").string();

    std::vector<std::string> argvText = {program};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into argvText, which must not change until the program has been spawned.
    for (std::string& argument : argvText) argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added. Changing folder last lets a relative workingFolder work:
    // the output files are opened from the caller's folder first.
    posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());

    ProcessResult result;
    pid_t pid = 0;
    const int spawned =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // exitCode keeps its -1 here.
    if (spawned != 0) {
        result.err = "could not start " + program;
        return result;
    }
    result.exitCode = waitForExit(pid);
    result.out = readFile(outPath);
    result.err = readFile(errPath);
    // Tests that list the folder rely on these files being gone.
    std::filesystem::remove(outPath);
    std::filesystem::remove(errPath);
    return result;
}

}  // namespace velmora::testing
