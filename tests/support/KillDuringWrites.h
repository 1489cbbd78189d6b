#pragma once
// Kill campaigns: a forked child makes numbered writes and acknowledges each through a pipe;
// the parent kills it with SIGKILL once it has read `acksWanted` acknowledgements and waited
// `delayUs` more, so the kill lands after a known number of finished writes and at a random
// moment into the next. What the writes left on disk is the test's to check.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace hw::test {

struct KillResult {
    int acks = -1;        // writes the child had acknowledged when the kill came
    bool killed = false;  // the child ended by the SIGKILL (and not by failing a write)
};

// `write(i)` makes write i (from 1 to `writes`) in the child and returns false when it failed;
// it opens what it needs on its first call, in the child.
inline KillResult KillDuringWrites(int writes, const std::function<bool(int)>& write, int acksWanted,
                                   unsigned delayUs) {
    KillResult result;
    int fds[2];
    if (pipe(fds) != 0) return result;
    const pid_t pid = fork();
    if (pid < 0) return result;
    if (pid == 0) {
        close(fds[0]);
        for (int i = 1; i <= writes; ++i) {
            if (!write(i)) _exit(4);
            const char ack = 'w';
            if (::write(fds[1], &ack, 1) != 1) _exit(3);
        }
        // Every write done before the kill came (a busy machine can delay the parent that long):
        // wait for it, so the run ends the same way each time.
        for (;;) pause();
    }
    close(fds[1]);
    int acks = 0;
    char ack;
    while (acks < acksWanted && read(fds[0], &ack, 1) == 1) ++acks;
    if (delayUs > 0) usleep(delayUs);
    kill(pid, SIGKILL);
    close(fds[0]);
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return result;
    result.acks = acks;
    result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return result;
}

}  // namespace hw::test
