#pragma once
// Opens web addresses in the desktop's browser: http and https only, started without a shell.
//
// Every request is recorded, whatever its outcome, so play scripts and tests can read back what
// the game asked to open. In record-only mode (headless runs) nothing is ever started.
//
// A link that cannot be opened tells the player with a notice (Log::Notice): the launcher
// missing, or the launcher exiting with a failure (xdg-open finds no browser). Launchers are
// reaped without waiting by Poll(), which the front end calls every frame, and by Open().
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class UrlOpener {
public:
    enum class Mode { Launch, RecordOnly };
    enum class Outcome { Rejected, Recorded, Launched, LaunchFailed };

    struct Request {
        std::string url;
        Outcome outcome = Outcome::Rejected;
        std::string detail;  // why it was rejected or failed to start
    };

    struct Options {
        Mode mode = Mode::Launch;
        // Looked up in PATH; gets the address as its only argument and none of the game's files.
        std::string program = "xdg-open";
    };

    UrlOpener() : UrlOpener(Options{}) {}
    explicit UrlOpener(Options options);
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;
    ~UrlOpener();  // reaps finished launchers; never waits for a running one

    // True when the address was valid and started (or recorded in record-only mode).
    // Rejections and start failures are logged.
    bool Open(std::string_view url);

    const std::vector<Request>& Requests() const { return requests_; }
    Mode GetMode() const { return options_.mode; }
    void SetMode(Mode mode) { options_.mode = mode; }

    // Blocks until every launcher started so far has exited.
    void WaitForLaunchers();
    // Reaps the launchers that have exited, without waiting; a failed one turns its request
    // into LaunchFailed and shows the notice. Nothing to do (no launcher running) costs nothing.
    void Poll();

    // Why `url` may not be opened, or nothing when it may: the scheme must be http or https
    // (any case) followed by "://" and a host; no spaces, control or non-ASCII bytes.
    static std::optional<std::string> Validate(std::string_view url);

private:
    void Reap(bool wait);
    void Failed(Request& request, std::string detail);

    struct Launcher {
        int pid = 0;
        std::size_t request = 0;  // its entry in requests_
    };
    Options options_;
    std::vector<Request> requests_;
    std::vector<Launcher> launchers_;
};

}  // namespace hw
