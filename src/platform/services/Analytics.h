#pragma once
// Custom analytics events by name, appended to <data dir>/analytics.sqlite (table events).
//
// The log is bounded: a start that finds the file (with its WAL) past kRotateBytes, about twenty
// thousand events, renames it to analytics.previous.sqlite, replacing the previous one, and begins
// a fresh log. So what is kept is this log, whole, and the one before it, whole: at most about
// twice kRotateBytes on disk. Looking at the size is one stat, and the check SQLite makes on
// opening reads a file of at most kRotateBytes, so a start costs the same whatever the history.
//
// A send is one committed insert in WAL mode with synchronous=NORMAL: tens of microseconds,
// never a wait on the disk. Failures are logged and otherwise ignored, as a lost event must
// not disturb play; a log that cannot be opened at all is one warning, and the run's events are
// then kept in memory only. Main thread only.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store/SqliteFile.h"

namespace hw {

class Analytics {
public:
    static constexpr std::string_view kFileName = "analytics.sqlite";
    static constexpr std::string_view kPreviousFileName = "analytics.previous.sqlite";
    static constexpr std::uintmax_t kRotateBytes = 1u << 20;
    enum class Scope { ThisSession, AllSessions };

    // Opens or makes the log; a damaged file is moved aside like the preferences store's. When
    // no usable file can be had, logs a warning and keeps events in memory (Saved() is false).
    explicit Analytics(const std::filesystem::path& dataDir);
    Analytics(const Analytics&) = delete;
    Analytics& operator=(const Analytics&) = delete;
    ~Analytics();

    void Send(std::string_view name);

    // Names in the order they were sent; AllSessions reads the current log file only.
    std::vector<std::string> Events(Scope scope = Scope::ThisSession) const;

    // Made once per run of the process and shared by every log opened in it.
    static const std::string& Session();

    const std::filesystem::path& File() const { return file_; }
    // The log file is open and events reach it.
    bool Saved() const { return db_ != nullptr; }

private:
    std::filesystem::path file_;
    sqlite::Db db_;
    sqlite::Statement insert_;
    sqlite::Statement selectSession_;
    sqlite::Statement selectAll_;
    std::vector<std::string> unsaved_;  // this run's events when there is no file
};

}  // namespace hw
