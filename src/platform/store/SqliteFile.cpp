#include "platform/store/SqliteFile.h"

#include <sqlite3.h>

#include <ctime>
#include <fstream>
#include <optional>
#include <set>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"

namespace hw::sqlite {

// The v2 close accepts statements that are still alive: the connection then lingers until the last
// one is finalized, so a Db and its Statements may be destroyed in either order.
void Closer::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
void Finalizer::operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }

// A null handle is what sqlite3_open_v2 leaves when it cannot allocate the connection, so there is
// no object to ask for a message.
std::string ErrorText(sqlite3* db) { return db ? sqlite3_errmsg(db) : "out of memory"; }

Statement Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    // The length is passed because a string_view need not end in a zero. The persistent flag tells
    // SQLite that the statement will be kept and reused.
    const int rc = sqlite3_prepare_v3(db, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) throw StoreError("cannot prepare \"" + std::string(sql) + "\": " + ErrorText(db));
    return stmt;
}

namespace {

// Thrown inside an attempt when the file is damaged or foreign; carries the reason for the log.
struct Damaged {
    std::string reason;
};

bool IsDamageCode(int rc) {
    // Extended result codes keep the primary code in the low byte: SQLITE_CORRUPT_INDEX is 779,
    // and 779 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Builds the message first, while the connection is still open to supply it. A locked or
// unreadable file gives StoreError, which OpenOwnedFile does not catch, so that file is not moved.
[[noreturn]] void Fail(sqlite3* db, int rc, const std::filesystem::path& file, std::string_view doing) {
    std::string reason = std::string(doing) + ": " + ErrorText(db);
    if (IsDamageCode(rc)) throw Damaged{std::move(reason)};
    throw StoreError("cannot open " + file.string() + " (" + reason + ")");
}

// Runs `sql` and returns the first column of every row as text.
std::vector<std::string> Query(sqlite3* db, const std::filesystem::path& file, std::string_view sql) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) Fail(db, rc, file, sql);
    std::vector<std::string> rows;
    // The loop stops on any code but SQLITE_ROW, and only SQLITE_DONE is a good end. Damage met
    // halfway through is thus reported, not taken for a short result.
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(raw, 0);
        rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_DONE) Fail(db, rc, file, sql);
    return rows;
}

// sqlite3_exec runs several statements split by semicolons and stops at the first failure. Fail
// then throws, and closing the connection rolls back a transaction left open.
void Exec(sqlite3* db, const std::filesystem::path& file, const std::string& sql) {
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) Fail(db, rc, file, sql);
}

// Compares the columns in declaration order, with name and type as exact text, so a column
// declared INT does not match INTEGER.
void CheckSchema(sqlite3* db, const std::filesystem::path& file, const FileSchema& schema) {
    const std::string table(schema.table);
    sqlite3_stmt* raw = nullptr;
    const std::string sql = "SELECT name, type, pk FROM pragma_table_info(?1)";
    int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) Fail(db, rc, file, sql);
    // SQLITE_STATIC makes SQLite keep the pointer without copying. This holds because `table` is
    // declared before `stmt` and so outlives it.
    sqlite3_bind_text(raw, 1, table.data(), static_cast<int>(table.size()), SQLITE_STATIC);
    std::size_t i = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto text = [&](int col) {
            const unsigned char* t = sqlite3_column_text(raw, col);
            return std::string_view(t ? reinterpret_cast<const char*>(t) : "");
        };
        const bool pk = sqlite3_column_int(raw, 2) != 0;
        // The bounds test comes first, so a table with extra columns is rejected before
        // schema.columns is indexed past its end.
        if (i >= schema.columns.size() || text(0) != schema.columns[i].name || text(1) != schema.columns[i].type ||
            pk != schema.columns[i].primaryKey)
            throw Damaged{"table " + table + " has columns of another layout"};
        ++i;
    }
    if (rc != SQLITE_DONE) Fail(db, rc, file, sql);
    // Catches a table with too few columns, whose rows all matched as far as they went.
    if (i != schema.columns.size()) throw Damaged{"table " + table + " has columns of another layout"};
}

// Closing a connection deletes the -wal, so a file that is plainly not a database is recognised
// before SQLite opens it: its companions then go aside intact.
void CheckHeader(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return;  // missing: SQLite makes it
    char header[16] = {};
    in.read(header, sizeof header);
    const std::streamsize got = in.gcount();
    if (got == 0) return;  // empty: a valid, empty database
    // The magic text is 15 characters plus a zero byte, hence the explicit length of 16. A 10-byte
    // file is rejected for being too short.
    if (got < 16 || std::string_view(header, 16) != std::string_view("SQLite format 3\0", 16))
        throw Damaged{"file is not a database"};
}

// One try at opening the file as ours. Throws Damaged or StoreError.
Db Attempt(const std::filesystem::path& file, const FileSchema& schema) {
    CheckHeader(file);
    sqlite3* raw = nullptr;
    // NOMUTEX: each connection is used by one thread at a time, so SQLite's own locking is waste.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(file.c_str(), &raw, flags, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Fail(raw, rc, file, "open");
    sqlite3_busy_timeout(raw, schema.busyTimeoutMs);

    const std::vector<std::string> check = Query(raw, file, "PRAGMA quick_check");
    if (check.empty() || check.front() != "ok")
        throw Damaged{"integrity check failed: " + (check.empty() ? std::string("no answer") : check.front())};

    const std::vector<std::string> ids = Query(raw, file, "PRAGMA application_id");
    const long long appId = ids.empty() ? 0 : std::stoll(ids.front());
    const std::vector<std::string> tables =
        Query(raw, file, "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'");
    if (tables.empty()) {
        if (appId != 0 && appId != static_cast<long long>(schema.applicationId))
            throw Damaged{"it belongs to another program (application id " + ids.front() + ")"};
        // Making the empty table waits for no disk: a crash before it lands leaves a file that
        // fails the checks above at the next start and is replaced, and nothing was in it yet.
        Exec(raw, file, "PRAGMA synchronous = OFF");
        Exec(raw, file,
             "BEGIN IMMEDIATE; " + std::string(schema.createSql) + "; PRAGMA application_id = " +
                 std::to_string(schema.applicationId) + "; COMMIT");
    } else {
        if (appId != static_cast<long long>(schema.applicationId) || tables.size() != 1 || tables.front() != schema.table) {
            std::string names;
            for (const std::string& t : tables) names += (names.empty() ? "" : ", ") + t;
            throw Damaged{"it holds tables of another program (" + names + ")"};
        }
        CheckSchema(raw, file, schema);
    }

    const std::vector<std::string> mode = Query(raw, file, "PRAGMA journal_mode = WAL");
    if (mode.empty() || mode.front() != "wal")
        Log::Warning(std::string(schema.what) + " " + file.string() + ": WAL journal not available here; writes will be slower");
    Exec(raw, file, "PRAGMA synchronous = NORMAL");
    return db;
}

std::string Timestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// Renames `file` and its WAL companions out of the way; returns where the main file went.
std::filesystem::path MoveAside(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    const std::string base = file.string() + ".damaged-" + Timestamp();
    std::string target = base;
    std::error_code ec;
    // Two damages within one second must not overwrite the first copy.
    for (int n = 1; fs::exists(target, ec) || fs::exists(target + "-wal", ec); ++n) target = base + "-" + std::to_string(n);
    // The main file goes first: if that rename fails, the companions have not been moved either.
    fs::rename(file, target, ec);
    if (ec) throw StoreError("cannot move the damaged " + file.string() + " aside: " + ec.message());
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path companion = file.string() + suffix;
        // SQLite finds a WAL by the database name plus "-wal". Keeping the suffix after the new
        // name lets the moved copy still be opened with writes that were only in its WAL.
        if (fs::exists(companion, ec)) fs::rename(companion, target + suffix, ec);
    }
    return target;
}

// `file` as a SQLite URI ("file:/path"), with what a URI would read otherwise escaped.
std::string UriPath(const std::filesystem::path& file) {
    std::string path = file.string();
    // "file://x" would name a host: one leading slash is the same folder.
    const std::size_t slashes = path.find_first_not_of('/');
    if (slashes != std::string::npos && slashes > 1) path.erase(0, slashes - 1);
    std::string uri = "file:";
    for (const unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri;
}

// One read-only try; `immutable` reads the main file alone, without locks, -wal or -shm.
Db AttemptReading(const std::filesystem::path& file, const FileSchema& schema, bool immutable) {
    sqlite3* raw = nullptr;
    const std::string uri = UriPath(file) + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
    const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) Fail(raw, rc, file, "open");
    const std::vector<std::string> check = Query(raw, file, "PRAGMA quick_check");
    if (check.empty() || check.front() != "ok")
        throw Damaged{"integrity check failed: " + (check.empty() ? std::string("no answer") : check.front())};
    const std::vector<std::string> ids = Query(raw, file, "PRAGMA application_id");
    if (ids.empty() || std::stoll(ids.front()) != static_cast<long long>(schema.applicationId))
        throw Damaged{"it belongs to another program"};
    CheckSchema(raw, file, schema);
    return db;
}

}  // namespace

Db OpenForReading(const std::filesystem::path& file, const FileSchema& schema) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw StoreError(file.string() + " is not a file");
    try {
        CheckHeader(file);
    } catch (const Damaged& d) {
        throw StoreError("cannot read " + file.string() + " (" + d.reason + ")");
    }
    // With its -wal and -shm at hand SQLite reads the file as it stands, -wal included; without
    // them (and none can be made here) the main file is all there is, and nothing else writes it.
    for (const bool immutable : {false, true}) {
        try {
            return AttemptReading(file, schema, immutable);
        } catch (const Damaged& d) {
            throw StoreError("cannot read " + file.string() + " (" + d.reason + ")");
        } catch (const StoreError&) {
            if (immutable) throw;
        }
    }
    throw StoreError("cannot read " + file.string());
}

Db OpenOwnedFile(const std::filesystem::path& file, const FileSchema& schema) {
    std::error_code ec;
    if (file.has_parent_path()) {
        std::filesystem::create_directories(file.parent_path(), ec);
        if (ec) throw StoreError("cannot create the data directory " + file.parent_path().string() + ": " + ec.message());
    }
    std::string reason;
    try {
        return Attempt(file, schema);
    } catch (const Damaged& d) {
        reason = d.reason;
    }
    const std::filesystem::path aside = MoveAside(file);
    Log::Warning(std::string(schema.what) + " " + file.string() + " could not be used (" + reason + "); moved it to " +
                 aside.string() + " and started a fresh one");
    if (!schema.playerLoses.empty())
        Log::Notice("Your saved game could not be read, so it starts afresh: " + std::string(schema.playerLoses) +
                    " are back to their first values. The old file is kept at " + aside.string());
    try {
        // The old name is free now, so this try normally creates the file. Damage found again
        // becomes StoreError, which ends the recovery after one round.
        return Attempt(file, schema);
    } catch (const Damaged& d) {
        throw StoreError("cannot make a fresh " + file.string() + ": " + d.reason);
    }
}

}  // namespace hw::sqlite
