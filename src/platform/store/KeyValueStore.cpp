/*
 * Keeps int and float values by key in memory and writes them through to one SQLite table. Reads
 * are answered from mirror_, which is loaded when the store opens and updated by each accepted
 * write whether or not the file takes it. Values the file refused wait in pending_, and Flush
 * later sends them in one transaction. CannotSave sets the time of the next try, and RetryIfDue
 * has to be called regularly for that try to happen. A null db_ means there is no connection for
 * writing, and reopen_ tells whether Reopen may try to get one.
 */
#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/core/WorldContext.h"
#include "platform/store/DataDir.h"

namespace hw {
namespace {

// Stored in the kind column; the value column has no type, so ints stay INTEGER and floats REAL.
constexpr int kKindInt = 0;
// LoadMirror also accepts an INTEGER value for a float, so this number, not the column's type,
// decides what a row is. The CHECK in createSql lists the same two numbers.
constexpr int kKindFloat = 1;

// The same three columns in the same order as in createSql below, so a change to one belongs in
// the other.
constexpr std::array kColumns{
    sqlite::Column{"key", "TEXT", true},
    sqlite::Column{"kind", "INTEGER", false},
    sqlite::Column{"value", "", false},
};

const sqlite::FileSchema kSchema{
    .what = "preferences store",
    .applicationId = 0x48574B56,  // "HWKV"
    .table = "prefs",
    .columns = kColumns,
    .createSql = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), value NOT NULL)",
    .busyTimeoutMs = 1000,
    .playerLoses = "your coins, trucks, levels and settings",
};

std::unique_ptr<KeyValueStore> g_default;

double SteadySeconds() {
    // A steady clock does not jump when the system time is set, so a retry comes neither early nor
    // late. The values mean something only against each other.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// What the player is told about a write the file did not take.
std::string WriteFailure(sqlite3* db, int rc) {
    // Extended result codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "the file or its folder is read-only";
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program is using the file";
        case SQLITE_IOERR:
        case SQLITE_CANTOPEN:
            // SQLite reports many different causes as one I/O error; the system's own error number
            // tells a full disk from a read-only one.
            switch (const int e = sqlite3_system_errno(db)) {
                case ENOSPC:
                case EFBIG:
                case EDQUOT:
                    return "the disk is full";
                case EROFS:
                case EACCES:
                case EPERM:
                    return "the file or its folder is read-only";
                case 0:
                    return "the disk refused the write (it may be full)";
                default:
                    return "the disk reported an error (" + std::generic_category().message(e) + ")";
            }
        default:
            return sqlite::ErrorText(db);
    }
}

// A plainer reason than SQLite's "unable to open database file" for the usual ways a data
// directory is unusable; "" when none of them applies.
std::string Diagnose(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Climbs from the data directory to the nearest thing that exists. For /a/b/c with /a/b a
    // file, c does not exist, and the next step up finds the file that is in the way.
    for (fs::path p = dataDir; !p.empty(); p = p.parent_path()) {
        const fs::file_status st = fs::status(p, ec);
        if (fs::exists(st) && !fs::is_directory(st))
            return p == dataDir ? "the data directory " + p.string() + " is a file, not a folder"
                                : p.string() + " is a file, so the data directory " + dataDir.string() + " cannot be made";
        if (fs::is_directory(st)) {
            if (p == dataDir && access(p.c_str(), W_OK | X_OK) != 0)
                return "the data directory " + p.string() + " cannot be written (" + std::generic_category().message(errno) + ")";
            break;
        }
        // The parent of the root is the root itself, so without this the loop would not end there.
        // A relative path ends with the empty path instead.
        if (p == p.parent_path()) break;
    }
    // SQLite keeps its write-ahead log and shared memory index next to the database under these
    // suffixes, so a folder with one of these names blocks the store too.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path f = file.string() + suffix;
        if (fs::is_directory(f, ec)) return f.string() + " is a folder where the store keeps a file";
    }
    if (fs::is_regular_file(file, ec) && access(file.c_str(), W_OK) != 0)
        return file.string() + " cannot be written (" + std::generic_category().message(errno) + ")";
    return "";
}

// True for a store file that is there but cannot be written, in a data directory that cannot be
// (the usual read-only data directory), nothing else being wrong with the place.
bool ReadOnlyStore(const std::filesystem::path& dataDir, const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dataDir, ec) || !fs::is_regular_file(file, ec)) return false;
    for (const char* suffix : {"-wal", "-shm"})
        if (fs::exists(file.string() + suffix, ec) && !fs::is_regular_file(file.string() + suffix, ec)) return false;
    // Either one is enough: a writable file in a folder that takes no new files also counts,
    // because SQLite needs to create its side files there.
    return access(dataDir.c_str(), W_OK | X_OK) != 0 || access(file.c_str(), W_OK) != 0;
}

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / kFileName;
    sqlite::Db db = sqlite::OpenOwnedFile(file, kSchema);
    // Nothing is caught here: a failure to open, prepare or load reaches the caller as an
    // exception, and OpenOrInMemory relies on that.
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(file), std::move(db)));
    store->LoadMirror(store->db_.get());
    return store;
}

std::unique_ptr<KeyValueStore> KeyValueStore::OpenOrInMemory(const std::filesystem::path& dataDir) {
    std::string error;
    try {
        return Open(dataDir);
    } catch (const std::exception& e) {
        error = e.what();
    }
    std::filesystem::path file = dataDir / kFileName;
    std::string why = Diagnose(dataDir, file);
    if (why.empty()) why = error;
    // The path is copied, not moved, because the messages below still need it. The null connection
    // makes this a store that lives in memory.
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(file, nullptr));
    // A store that can be read but not written (a read-only data directory): the run starts
    // with the progress it holds, keeps what it earns, and saves it once the file takes writes.
    if (ReadOnlyStore(dataDir, file)) try {
        // This connection serves for loading only and closes at the end of the block; db_ stays
        // null until Reopen succeeds.
        const sqlite::Db reading = sqlite::OpenForReading(file, kSchema);
        store->LoadMirror(reading.get());
        // Set after the load, so a throw above leaves it false and the store goes on in memory
        // without trying the file again.
        store->reopen_ = true;
    } catch (const std::exception& e) {
        // The load may have stopped partway; half the values would look like the player's whole
        // progress.
        store->mirror_.clear();
        Log::Warning("preferences store " + file.string() + " cannot be read either (" + e.what() + ")");
    }
    if (store->reopen_) {
        store->unsavedReason_ = why;
        // The notice below tells the player, so a later CannotSave must not tell them again.
        store->told_ = true;
        store->nextRetry_ = SteadySeconds() + kRetrySeconds;
        Log::Warning("preferences store " + file.string() + " cannot be written (" + error +
                     "); read what it holds, this run keeps its values in memory and tries again");
        Log::Notice("Progress cannot be saved right now: " + why +
                    ". Nothing is lost: the game keeps it and saves it as soon as " + file.string() + " can be written.");
        return store;
    }
    // With db_ null and reopen_ false, written values still collect in pending_ but are not tried
    // again; the destructor reports how many were lost.
    store->unsavedReason_ = why;
    store->told_ = true;
    Log::Warning("preferences store " + file.string() + " cannot be used (" + error + "); this run keeps its values in memory only");
    Log::Notice("Progress cannot be saved in this run: " + why + ". You can play on; what you earn is kept until you quit.");
    return store;
}

KeyValueStore& KeyValueStore::Current() {
    // A store set for the active world comes first. The default one is made on first need with
    // Open, so this call can throw when the data directory is unusable.
    if (KeyValueStore* s = WorldContext::Active().store) return *s;
    if (!g_default) g_default = Open(DefaultDataDir());
    return *g_default;
}

void KeyValueStore::SetCurrent(KeyValueStore* store) { WorldContext::Active().store = store; }

// The initializers test db_, not the parameter, which has been moved from by then; db_ therefore
// has to be declared before upsert_.
KeyValueStore::KeyValueStore(std::filesystem::path file, sqlite::Db db)
    : file_(std::move(file)),
      db_(std::move(db)),
      upsert_(db_ ? sqlite::Prepare(db_.get(),
                                    "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
                                    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value")
                  : nullptr) {
    // A write that meets another program's lock fails at once and waits for the next retry:
    // a frame never stalls on the store.
    if (db_) sqlite3_busy_timeout(db_.get(), 0);
}

// Statements are finalized before the connection closes: members go in reverse order.
KeyValueStore::~KeyValueStore() {
    WorldContext::Forget(&WorldContext::store, this);
    if (db_ || reopen_) Flush();  // one last try for what waits
    if (!pending_.empty())
        Log::Error("preferences store " + file_.string() + ": " + std::to_string(pending_.size()) +
                   (pending_.size() == 1 ? " value" : " values") + " of this run could not be saved (" + unsavedReason_ + ")");
}

// The connection is a parameter because a read-only start loads through one that is not db_.
void KeyValueStore::LoadMirror(sqlite3* db) {
    sqlite::Statement select = sqlite::Prepare(db, "SELECT key, kind, value FROM prefs");
    sqlite3_stmt* s = select.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        // The length comes from SQLite rather than from a terminating zero, so a key with a zero
        // byte inside stays whole.
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        const int kind = sqlite3_column_int(s, 1);
        // Read before the value: once a column has been converted, SQLite no longer defines what
        // its type call returns.
        const int type = sqlite3_column_type(s, 2);
        const sqlite3_int64 whole = sqlite3_column_int64(s, 2);
        // Values are trusted as stored; only a row that cannot be read as its kind is skipped
        // (someone edited the file by hand), and the next write of that key replaces it.
        if (kind == kKindInt && type == SQLITE_INTEGER && whole >= std::numeric_limits<int>::min() &&
            whole <= std::numeric_limits<int>::max()) {
            mirror_.emplace(std::move(key), static_cast<int>(whole));
        } else if (kind == kKindFloat && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
            mirror_.emplace(std::move(key), static_cast<float>(sqlite3_column_double(s, 2)));
        } else {
            Log::Warning("preferences store " + file_.string() + ": skipped key \"" + key + "\", its value is not a " +
                         (kind == kKindFloat ? "float" : "32-bit int"));
        }
    }
    // The loop ends on anything that is not a row, and SQLITE_DONE alone means that all rows were
    // read. Throwing keeps a partial load from passing for the whole store.
    if (rc != SQLITE_DONE) throw StoreError("cannot read " + file_.string() + ": " + sqlite::ErrorText(db));
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    const auto it = mirror_.find(key);
    if (it == mirror_.end()) return def;
    // A key held as the other kind gives the default, not a conversion: after SetFloat("k", 2.0f),
    // GetInt("k", 7) returns 7 although HasKey is true.
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const auto it = mirror_.find(key);
    if (it == mirror_.end()) return def;
    const float* value = std::get_if<float>(&it->second);
    return value ? *value : def;
}

bool KeyValueStore::HasKey(std::string_view key) const { return mirror_.find(key) != mirror_.end(); }

bool KeyValueStore::Storable(std::string_view key, const Value& value, std::string* why) {
    const char* reason = nullptr;
    if (key.empty())
        reason = "the key is empty";
    else if (const float* f = std::get_if<float>(&value); f && std::isnan(*f))
        reason = "the value is not a number";  // SQLite would turn it into NULL
    else if (f && !std::isfinite(*f))
        reason = "the value is infinite";
    if (reason && why) *why = reason;
    return reason == nullptr;
}

void KeyValueStore::SetInt(std::string_view key, int value) { Write(key, value); }

void KeyValueStore::SetFloat(std::string_view key, float value) { Write(key, value); }

// Runs the upsert for one value and needs an open db_. Outside a transaction the row is saved by
// itself; inside Flush or ReplaceAll it stands or falls with the rest.
bool KeyValueStore::Step(std::string_view key, const Value& value, std::string& failure) {
    sqlite3_stmt* s = upsert_.get();
    // SQLITE_STATIC: the key outlives the step, and the binding is cleared right after. A null
    // data pointer would bind SQL NULL, so an empty view is bound as "".
    sqlite3_bind_text(s, 1, key.data() ? key.data() : "", static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(s, 2, kKindInt);
        sqlite3_bind_int(s, 3, *i);
    } else {
        sqlite3_bind_int(s, 2, kKindFloat);
        sqlite3_bind_double(s, 3, static_cast<double>(std::get<float>(value)));
    }
    const int rc = sqlite3_step(s);
    // Taken right after the step, before another SQLite call can replace the connection's last
    // error.
    if (rc != SQLITE_DONE) failure = WriteFailure(db_.get(), rc);
    // Needed on failure as well: SQLite refuses to bind to a statement that has been stepped and
    // not reset.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

namespace {
void Assign(auto& map, std::string_view key, const KeyValueStore::Value& value) {
    if (const auto it = map.find(key); it != map.end())
        it->second = value;
    else
        map.emplace(std::string(key), value);
}
}  // namespace

void KeyValueStore::Write(std::string_view key, Value value) {
    if (std::string why; !Storable(key, value, &why)) {
        Log::Error("preferences store: \"" + std::string(key) + "\" not saved: " + why);
        return;
    }
    // Set before the file is tried, so the game reads the new value back even when the write
    // fails.
    Assign(mirror_, key, value);
    if (db_ && pending_.empty()) {
        std::string failure;
        if (Step(key, value, failure)) return;
        Assign(pending_, key, value);
        CannotSave(std::move(failure));
        return;
    }
    // Values already wait: this one joins them, and they reach the file together or not at all,
    // so a later write never lands without an earlier one.
    Assign(pending_, key, value);
    // While values wait, each write tries the whole batch at once without regard to nextRetry_.
    // With no connection it does not, which leaves reopening the file to the timed tries.
    if (db_) Flush();
}

void KeyValueStore::CannotSave(std::string why) {
    nextRetry_ = SteadySeconds() + kRetrySeconds;
    // Compared before the reason is overwritten. A failure that repeats every few seconds is
    // logged once, until the reason changes or a successful Flush clears it.
    const bool changed = why != unsavedReason_;
    unsavedReason_ = std::move(why);
    // The player is told once in the life of the store; told_ is not reset when saving works
    // again.
    if (!told_) {
        told_ = true;
        Log::Notice("Progress cannot be saved right now: " + unsavedReason_ +
                    ". Nothing is lost: the game keeps it and saves it as soon as " + file_.string() + " can be written.");
    }
    if (changed)
        Log::Warning("preferences store " + file_.string() + ": cannot write (" + unsavedReason_ + "); " +
                     std::to_string(pending_.size()) + " values kept for this run, trying again");
}

bool KeyValueStore::Reopen() {
    if (db_ || !reopen_) return db_ != nullptr;
    try {
        sqlite::Db db = sqlite::OpenOwnedFile(file_, kSchema);
        // Prepared on the local connection, with db_ set last: if either call throws, db_ stays
        // null and the store remains in its waiting state. mirror_ is not loaded again, so what
        // this run holds stands.
        upsert_ = sqlite::Prepare(db.get(),
                                  "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
                                  "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value");
        sqlite3_busy_timeout(db.get(), 0);
        db_ = std::move(db);
    } catch (const std::exception&) {
        nextRetry_ = SteadySeconds() + kRetrySeconds;
        return false;
    }
    reopen_ = false;
    Log::Info("preferences store " + file_.string() + ": the file can be written again");
    return true;
}

bool KeyValueStore::Flush() {
    if (pending_.empty()) return true;
    if (!db_ && !Reopen()) return false;
    std::string failure;
    // IMMEDIATE takes the write lock at the start, so another program's lock shows up here and not
    // after some rows have been written.
    bool ok = Exec("BEGIN IMMEDIATE", &failure);
    if (ok) {
        for (const auto& [key, value] : pending_)
            if (!(ok = Step(key, value, failure))) break;
        if (ok) ok = Exec("COMMIT", &failure);
        // On some errors, such as a full disk, SQLite rolls back by itself and autocommit is on
        // again; a second ROLLBACK would then fail. No failure string is passed, which keeps the
        // first reason.
        if (!ok && !sqlite3_get_autocommit(db_.get())) Exec("ROLLBACK");
    }
    if (!ok) {
        CannotSave(std::move(failure));
        return false;
    }
    Log::Info("preferences store " + file_.string() + ": saved the " + std::to_string(pending_.size()) + " values that waited");
    // Emptied only after COMMIT went through; until then a failure leaves the values in place for
    // the next try.
    pending_.clear();
    unsavedReason_.clear();
    return true;
}

// Tries at once, even before nextRetry_.
bool KeyValueStore::RetryPending() { return Flush(); }

void KeyValueStore::RetryIfDue() {
    // Returns at once when nothing waits or when the file is not to be tried again, so calling it
    // often costs little.
    if (pending_.empty() || (!db_ && !reopen_)) return;
    if (SteadySeconds() < nextRetry_) return;
    Flush();
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(mirror_.size());
    for (const auto& [key, value] : mirror_) out.push_back({key, value});
    // Sorted so that the result does not depend on the order in which the map holds its keys.
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

bool KeyValueStore::Exec(const char* sql, std::string* failure) {
    const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    // A caller that passes a string reports the failure itself; otherwise it is logged here.
    if (failure)
        *failure = WriteFailure(db_.get(), rc);
    else
        Log::Error("preferences store " + file_.string() + ": " + sql + " failed: " + sqlite::ErrorText(db_.get()));
    return false;
}

// Looks through the entries before anything is changed, so one unusable value stops the whole
// batch and leaves memory and file as they were.
bool KeyValueStore::Refuse(const std::vector<Entry>& entries, const char* what) {
    for (const Entry& e : entries)
        if (std::string why; !Storable(e.key, e.value, &why)) {
            Log::Error(std::string("preferences store: ") + what + ": \"" + e.key + "\": " + why);
            return true;
        }
    return false;
}

bool KeyValueStore::ReplaceAll(const std::vector<Entry>& entries) {
    if (Refuse(entries, "nothing replaced")) return false;
    // Reopen comes first because Flush returns true without a connection when nothing waits.
    // Waiting values must go out before the replacement, or a later Flush would write them over
    // it.
    if (!Reopen() || !Flush()) {
        Log::Error("preferences store " + file_.string() + ": nothing replaced, the file cannot be written (" + unsavedReason_ + ")");
        return false;
    }
    std::string failure;
    // Deleting and inserting share a transaction, so a failure brings the old rows back and
    // another program does not see an empty table.
    bool ok = Exec("BEGIN IMMEDIATE", &failure) && Exec("DELETE FROM prefs", &failure);
    for (std::size_t i = 0; ok && i < entries.size(); ++i) ok = Step(entries[i].key, entries[i].value, failure);
    if (ok) ok = Exec("COMMIT", &failure);
    if (!ok) {
        if (!sqlite3_get_autocommit(db_.get())) Exec("ROLLBACK");
        Log::Error("preferences store " + file_.string() + ": nothing replaced: " + failure);
        return false;
    }
    // Memory follows only after the commit; unlike a failed Write, a failed replacement leaves
    // nothing waiting. For a key given twice the last value wins here as in the upsert, so memory
    // and file agree.
    mirror_.clear();
    for (const Entry& e : entries) mirror_.insert_or_assign(e.key, e.value);
    return true;
}

bool KeyValueStore::SetMany(const std::vector<Entry>& entries) {
    if (Refuse(entries, "nothing saved")) return false;
    for (const Entry& e : entries) {
        Assign(mirror_, e.key, e.value);
        // Put in pending_ even when the file works, so that Flush sends them in one transaction
        // along with anything already waiting.
        Assign(pending_, e.key, e.value);
    }
    if (db_) Flush();
    // True means the values were accepted, not that they are in the file; those it refused wait in
    // pending_.
    return true;
}

}  // namespace hw
