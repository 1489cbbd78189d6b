/*
 * Checks a web address, starts the launcher program on it and later learns from the launcher's
 * exit how that went. Open ends in a refusal by Validate, a bare record, or a spawn, and appends a
 * Request to requests_ in each case. A started launcher also gets an entry in launchers_ that
 * points back to its request. Reap, reached from Open, Poll, WaitForLaunchers and the destructor,
 * collects exit statuses and lets Failed turn Launched into LaunchFailed.
 */
#include "platform/services/UrlOpener.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"

extern char** environ;

namespace hw {
namespace {

constexpr std::size_t kMaxUrlLength = 4096;

// The prefix has to be given in lower case, as only the text is folded, and only A to Z whatever
// the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// The address as it may appear in a log line: bytes outside printable ASCII escaped, cut short.
std::string Printable(std::string_view url) {
    std::string out;
    for (const char ch : url.substr(0, 200)) {
        const auto c = static_cast<unsigned char>(ch);
        // Starting at 0x21 escapes the space as well, so "a b" is logged as a\x20b.
        if (c >= 0x21 && c < 0x7f) {
            out.push_back(ch);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            out += escaped;
        }
    }
    if (url.size() > 200) out += "...";
    return out;
}

}  // namespace

UrlOpener::UrlOpener(Options options) : options_(std::move(options)) {}

UrlOpener::~UrlOpener() { Reap(false); }

std::optional<std::string> UrlOpener::Validate(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxUrlLength) return "the address is longer than " + std::to_string(kMaxUrlLength) + " bytes";
    for (const char ch : url) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == ' ') return std::string("the address contains a space");
        if (c < 0x20 || c == 0x7f) return std::string("the address contains a control character");
        if (c >= 0x80) return std::string("the address contains a non-ASCII byte (percent-encode it)");
    }
    std::size_t rest = 0;
    // Requiring one of these prefixes also means the launcher's argument cannot begin with a dash
    // and be read as an option.
    if (StartsWithNoCase(url, "https://"))
        rest = 8;
    else if (StartsWithNoCase(url, "http://"))
        rest = 7;
    else
        return std::string("only http and https addresses are opened");
    const std::size_t hostEnd = url.find_first_of("/?#", rest);
    if (hostEnd == rest || rest == url.size()) return std::string("the address has no host");
    return std::nullopt;
}

bool UrlOpener::Open(std::string_view url) {
    Reap(false);
    Request request{.url = std::string(url)};
    if (std::optional<std::string> why = Validate(url)) {
        request.outcome = Outcome::Rejected;
        request.detail = *why;
        Log::Warning("url opener: refused \"" + Printable(url) + "\": " + *why);
        requests_.push_back(std::move(request));
        return false;
    }
    if (options_.mode == Mode::RecordOnly) {
        request.outcome = Outcome::Recorded;
        requests_.push_back(std::move(request));
        return true;
    }
    // posix_spawnp runs the program directly from an argv: the address is never seen by a shell.
    std::string program = options_.program;
    // argv wants writable chars, hence the local copy of the program name. The pointer into
    // request.url must hold until the spawn returns, so request is moved into requests_ after it.
    char* argv[] = {program.data(), request.url.data(), nullptr};
    // The launcher may become a long-lived browser: it gets no descriptors beyond stdin/out/err
    // and none of the game's blocked signals.
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The empty signal mask takes effect only with this flag set.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), &files, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    if (error != 0) {
        Failed(request, "cannot start " + program + ": " + std::strerror(error));
        requests_.push_back(std::move(request));
        return false;
    }
    request.outcome = Outcome::Launched;
    requests_.push_back(std::move(request));
    // An index rather than a pointer, because requests_ may reallocate as it grows; entries are
    // not removed, so the index stays right.
    launchers_.push_back({pid, requests_.size() - 1});
    return true;
}

void UrlOpener::Failed(Request& request, std::string detail) {
    request.outcome = Outcome::LaunchFailed;
    request.detail = std::move(detail);
    // detail has been moved from by now, so the text is read back from the request.
    Log::Error("url opener: " + request.detail);
    Log::Notice("The link " + Printable(request.url) + " could not be opened: " + request.detail +
                ". Open it in your browser yourself.");
}

void UrlOpener::WaitForLaunchers() { Reap(true); }

void UrlOpener::Poll() {
    if (!launchers_.empty()) Reap(false);
}

void UrlOpener::Reap(bool wait) {
    static_assert(sizeof(pid_t) == sizeof(int));
    // The predicate does the work: each launcher is waited for once, in the order started, and
    // returning true drops it from the list.
    std::erase_if(launchers_, [this, wait](const Launcher& launcher) {
        int status = 0;
        pid_t done;
        do {
            // With WNOHANG a running child gives 0. A wait cut short by a signal is retried, as
            // its -1 would otherwise pass for a finished launcher and its exit status would be
            // lost.
            done = waitpid(launcher.pid, &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0) return false;  // still running
        // Exited (or not ours to wait for any more: ECHILD). A launcher that found no browser
        // says so by its exit status.
        if (done == launcher.pid && launcher.request < requests_.size()) {
            const std::string program = options_.program;
            // Exit status 0 leaves the request as Launched; a status of 3, say, marks it
            // LaunchFailed.
            if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
                Failed(requests_[launcher.request], "no browser answered (" + program + " exited with status " +
                                                        std::to_string(WEXITSTATUS(status)) + ")");
            else if (WIFSIGNALED(status))
                Failed(requests_[launcher.request], program + " was stopped by signal " + std::to_string(WTERMSIG(status)));
        }
        return true;
    });
}

}  // namespace hw
