/*
 * Keeps named events in a SQLite log, with an in-memory list to fall back on. The constructor
 * rotates a full log, opens the database and prepares three statements that Send and Events reuse
 * for the life of the object. A null db_ sends both methods to unsaved_; otherwise they bind, step
 * and reset a shared statement. Session supplies the text that marks this process's rows, so one
 * run can be picked out of a log spanning several.
 */
#include "platform/services/Analytics.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <random>

#include "platform/core/Log.h"

namespace hw {
namespace {

constexpr std::array kColumns{
    sqlite::Column{"time", "REAL", false},
    sqlite::Column{"session", "TEXT", false},
    sqlite::Column{"name", "TEXT", false},
};

const sqlite::FileSchema kSchema{
    .what = "analytics log",
    .applicationId = 0x48574556,  // "HWEV"
    .table = "events",
    .columns = kColumns,
    .createSql = "CREATE TABLE events(time REAL NOT NULL, session TEXT NOT NULL, name TEXT NOT NULL)",
    // A reader holding the file (someone reading it with the sqlite3 tool) must not stall a frame for long.
    .busyTimeoutMs = 50,
};

namespace fs = std::filesystem;

// A file that is missing or cannot be measured counts as 0, so a log without a WAL is judged by
// its own size.
std::uintmax_t SizeOrZero(const fs::path& file) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    return ec ? 0 : size;
}

// A log past the bound becomes the previous log (with its WAL, which holds committed events);
// the one before goes. A rename that fails leaves the log where it is, said once.
void RotateIfFull(const fs::path& file) {
    const fs::path wal = file.string() + "-wal";
    if (SizeOrZero(file) + SizeOrZero(wal) <= Analytics::kRotateBytes) return;
    const fs::path previous = file.parent_path() / Analytics::kPreviousFileName;
    std::error_code ec;
    // An old -wal left beside the new previous log would be taken by SQLite for that log's own, so
    // the companion files go as well.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(previous.string() + suffix, ec);
    fs::rename(file, previous, ec);
    if (ec) {
        Log::Warning("analytics log " + file.string() + " is full and cannot be moved to " + previous.string() + " (" +
                     ec.message() + "); it goes on growing");
        return;
    }
    if (fs::exists(wal, ec)) fs::rename(wal, previous.string() + "-wal", ec);
    // The -shm file is an index into the WAL that SQLite rebuilds, so deleting it loses no events.
    fs::remove(file.string() + "-shm", ec);
}

}  // namespace

const std::string& Analytics::Session() {
    static const std::string id = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), static_cast<unsigned>(getpid()),
                           static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
        std::mt19937_64 random(seed);
        char text[17];
        // Sixteen hex digits and the closing zero fill the 17 bytes; the padding keeps the length
        // fixed, so 0x2a becomes fourteen zeros and "2a".
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
        return std::string(text);
    }();
    return id;
}

Analytics::Analytics(const std::filesystem::path& dataDir) : file_(dataDir / kFileName) {
    // Events are sent without looking at the result: a log that cannot be had (a directory or a
    // dangling link in its place) must not keep the game from starting.
    try {
        // Rotation has to come before opening: it renames and deletes files that an open
        // connection would still be using.
        RotateIfFull(file_);
        db_ = sqlite::OpenOwnedFile(file_, kSchema);
        insert_ = sqlite::Prepare(db_.get(), "INSERT INTO events(time, session, name) VALUES (?1, ?2, ?3)");
        selectSession_ = sqlite::Prepare(db_.get(), "SELECT name FROM events WHERE session = ?1 ORDER BY rowid");
        selectAll_ = sqlite::Prepare(db_.get(), "SELECT name FROM events ORDER BY rowid");
    } catch (const std::exception& e) {
        // Preparing may fail after the file was opened, so everything is dropped, the statements
        // ahead of the connection they belong to.
        insert_.reset();
        selectSession_.reset();
        selectAll_.reset();
        db_.reset();
        Log::Warning("analytics log " + file_.string() + " cannot be opened (" + e.what() +
                     "); this run's events are kept in memory only");
    }
}

Analytics::~Analytics() = default;

void Analytics::Send(std::string_view name) {
    if (!db_) {
        unsaved_.emplace_back(name);
        return;
    }
    const double now = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    const std::string& session = Session();
    sqlite3_stmt* s = insert_.get();
    sqlite3_bind_double(s, 1, now);
    sqlite3_bind_text(s, 2, session.data(), static_cast<int>(session.size()), SQLITE_STATIC);
    // A default-made string_view has a null data(), which SQLite would bind as NULL and the NOT
    // NULL column would refuse; "" stores an empty name instead. SQLITE_STATIC makes no copy, so
    // the text must stay in place until the step is done.
    sqlite3_bind_text(s, 3, name.data() ? name.data() : "", static_cast<int>(name.size()), SQLITE_STATIC);
    const int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE)
        Log::Error("analytics log " + file_.string() + ": event \"" + std::string(name) + "\" not saved: " +
                   sqlite::ErrorText(db_.get()));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
}

std::vector<std::string> Analytics::Events(Scope scope) const {
    if (!db_) return unsaved_;
    sqlite3_stmt* s = scope == Scope::ThisSession ? selectSession_.get() : selectAll_.get();
    if (scope == Scope::ThisSession) {
        const std::string& session = Session();
        sqlite3_bind_text(s, 1, session.data(), static_cast<int>(session.size()), SQLITE_STATIC);
    }
    std::vector<std::string> names;
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        names.emplace_back(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
    }
    // A read that fails midway is logged, and the names gathered so far are still returned.
    if (rc != SQLITE_DONE) Log::Error("analytics log " + file_.string() + ": cannot read events: " + sqlite::ErrorText(db_.get()));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return names;
}

}  // namespace hw
