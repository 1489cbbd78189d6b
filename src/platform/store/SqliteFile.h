#pragma once
// The SQLite files the game owns (preferences, analytics): opening with recovery from damage,
// and RAII handles. Platform code only; game code never sees SQLite.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace hw {

// A store file that cannot be opened or made at all: no permission, locked by another program,
// disk full. Damage is not an error of this kind: a damaged file is moved aside and replaced.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace sqlite {

struct Closer {
    void operator()(sqlite3* db) const noexcept;
};
struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const noexcept;
};
using Db = std::unique_ptr<sqlite3, Closer>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalizer>;

struct Column {
    std::string_view name;
    std::string_view type;  // declared type as written in createSql ("" for none)
    bool primaryKey = false;
};

// What a file of ours holds: exactly one table with these columns, marked with applicationId.
struct FileSchema {
    std::string_view what;  // "preferences store": names the file in log lines
    std::uint32_t applicationId = 0;
    std::string_view table;
    std::span<const Column> columns;
    std::string_view createSql;
    int busyTimeoutMs = 1000;
    // What the player loses when the file is set aside ("coins, trucks, levels and settings");
    // when set, the player is told on screen (Log::Notice), with where the old file went.
    std::string_view playerLoses;
};

// Opens `file` (creating it and its directory if needed) in WAL mode with synchronous=NORMAL.
// A file that is not a database, fails the quick check, or holds anything but `schema` is moved
// aside as `<file>.damaged-YYYYMMDD-HHMMSS` (with its -wal and -shm), a warning says so, and a
// fresh file is made. Throws StoreError for anything else; the user's file is then left alone.
Db OpenOwnedFile(const std::filesystem::path& file, const FileSchema& schema);

// Opens an existing `file` of `schema` for reading only, touching nothing on disk: for a file in
// a folder that cannot be written (where OpenOwnedFile fails for want of its -wal and -shm).
// Throws StoreError when the file is missing, damaged, foreign or cannot be read.
Db OpenForReading(const std::filesystem::path& file, const FileSchema& schema);

// Throws StoreError naming `sql` when it does not compile.
Statement Prepare(sqlite3* db, std::string_view sql);

// SQLite's message for the last failure on `db`.
std::string ErrorText(sqlite3* db);

}  // namespace sqlite
}  // namespace hw
