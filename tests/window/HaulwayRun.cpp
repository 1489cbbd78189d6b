/*
 * Spawns the game with its output sent to a log file, blocks until it ends, then reads the whole
 * log back into the result. Failures are returned, not thrown: a failed spawn or wait leaves the
 * status at -1.
 */
#include "HaulwayRun.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <fstream>
#include <sstream>

extern char** environ;

namespace hw::test {

RunResult RunHaulway(const std::vector<std::string>& args, const std::filesystem::path& workDir) {
    RunResult result;
    const std::string exe = HAULWAY_EXE;
    const std::filesystem::path log = workDir / "haulway-output.txt";
    // These pointers borrow from exe and args, which outlive the spawn call; the list must end in
    // null.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The open must precede the dup2, so that stderr joins the log and shares its write offset.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (spawned != 0) {
        result.output = "cannot start " + exe;
        return result;
    }
    int status = 0;
    // A signal can interrupt the wait, so EINTR tries again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(log);
    std::ostringstream text;
    text << in.rdbuf();
    result.output = text.str();
    return result;
}

}  // namespace hw::test
