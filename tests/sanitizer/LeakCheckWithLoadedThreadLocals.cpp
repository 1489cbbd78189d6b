// The leak check at exit must survive a loaded library's thread-local block that starts 16 bytes
// into a page (see src/platform/sanitizer/SanitizerDefaults.cpp): it used to kill every sanitized
// run that drew with the GL driver and had the bad luck of that layout.
//
// Forked children try one layout each: child n allocates n blocks of the thread-local block's
// size first, then loads the library and touches its thread-locals. A child whose block missed
// the spot leaves at once without a leak check; the first one that hit it exits normally, so its
// leak check runs, and its status is the test's.
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMissed = 77;
constexpr int kTries = 4096;
void* fillers[kTries];  // a root, so the fillers are no leaks

[[noreturn]] void Child(int n) {
    for (int i = 0; i < n; ++i) fillers[i] = std::malloc(16);
    void* library = dlopen(HAULWAY_THREAD_LOCAL_LIBRARY, RTLD_NOW);
    if (library == nullptr) {
        std::fprintf(stderr, "cannot load %s: %s\n", HAULWAY_THREAD_LOCAL_LIBRARY, dlerror());
        _exit(2);
    }
    auto* address = reinterpret_cast<void* (*)()>(dlsym(library, "ThreadLocalBlockAddress"));
    if (address == nullptr) _exit(2);
    if (reinterpret_cast<std::uintptr_t>(address()) % 4096 != 16) _exit(kMissed);
    std::exit(0);  // the leak check runs now, with the block in the bad spot
}

}  // namespace

int main() {
    for (int n = 0; n < kTries; ++n) {
        std::fflush(nullptr);
        const pid_t pid = fork();
        if (pid < 0) {
            std::perror("fork");
            return 1;
        }
        if (pid == 0) Child(n);
        int status = 0;
        if (waitpid(pid, &status, 0) != pid) {
            std::perror("waitpid");
            return 1;
        }
        if (WIFEXITED(status) && WEXITSTATUS(status) == kMissed) continue;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
            std::printf("the leak check passed with the block 16 bytes into a page (child %d)\n", n);
            return 0;
        }
        std::fprintf(stderr, "child %d, with the block 16 bytes into a page, failed (%s %d)\n", n,
                     WIFEXITED(status) ? "exit status" : "signal",
                     WIFEXITED(status) ? WEXITSTATUS(status) : WTERMSIG(status));
        return 1;
    }
    std::fprintf(stderr, "no child's block landed 16 bytes into a page in %d tries: nothing was shown\n", kTries);
    return 1;
}
