#pragma once
// The engine log: plain lines, as the game writes them, to stderr and to an in-memory record.
//
// The record is what play scripts (`expect-log`) and tests read back. It keeps the most recent
// lines only (kMaxKept), so a long session cannot grow it without bound.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

enum class LogLevel { Info, Notice, Warning, Error };

class Log {
public:
    static constexpr std::size_t kMaxKept = 4096;

    // Thread-safe: ad network workers may log too.
    static void Info(std::string_view line);
    static void Warning(std::string_view line);
    static void Error(std::string_view line);
    static void Write(LogLevel level, std::string_view line);

    // A line the player must see, not only the terminal (a damaged store set aside, a link that
    // did not open, a text copied to the clipboard): logged with a "notice: " prefix and kept
    // for the window to put on screen.
    static void Notice(std::string_view line);
    // The notices after the first `seen` of the run (the most recent kMaxKept are kept); `seen`
    // becomes the number posted so far.
    static std::vector<std::string> NoticesSince(std::size_t& seen);

    // True when some kept line contains `text`.
    static bool Contains(std::string_view text);

    // Counting over the whole run, however many lines have scrolled out of the kept record: a
    // play script watches the texts it will ask about before the run starts.
    // Every line from now on that contains `text` is counted (watching twice changes nothing).
    static void Watch(std::string_view text);
    // Lines containing `text` since it was first watched; nullopt when it is not watched.
    static std::optional<std::uint64_t> WatchedCount(std::string_view text);
    // Lines containing texts[0], then a later one containing texts[1], and so on, matched as the
    // lines come (the earliest match each time).
    static void WatchOrder(const std::vector<std::string>& texts);
    // How many of `texts` have been matched in order so far; nullopt when not watched.
    static std::optional<std::size_t> OrderMatched(const std::vector<std::string>& texts);
    // A copy of the kept lines, oldest first.
    static std::vector<std::string> Lines();
    // Forgets the kept lines and sets every watch back to nothing seen.
    static void Clear();
    // Tests silence stderr to keep their output readable; the record is kept either way.
    static void SetEcho(bool echo);

    // While one lives, this thread's warnings and errors start with "WHERE: " (the file a scene
    // is being built from, so that a setter's complaint names it). The innermost one counts.
    class Context {
    public:
        explicit Context(std::string where);
        ~Context();
        Context(const Context&) = delete;
        Context& operator=(const Context&) = delete;

    private:
        std::string where_;
        const Context* outer_;
        friend class Log;
    };
};

}  // namespace hw
