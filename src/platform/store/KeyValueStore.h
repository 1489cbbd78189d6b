#pragma once
// The persisted preferences store: int and float values by key, kept in <data dir>/prefs.sqlite.
//
// Reads come from an in-memory copy and never touch the disk; each write is one committed SQLite
// statement (WAL, synchronous=NORMAL), so a value survives the process being killed right after
// the write returns. Main thread only.
//
// A file that will not take a write (a read-only directory, a full disk, another program holding
// the lock) never loses a value for the run: the value is kept in memory and waits, the player
// is told once on screen why progress cannot be saved, and RetryIfDue (once a frame) writes all
// that waits in one transaction as soon as the file takes it. A write never waits for a lock.
// A store that cannot be opened at all (OpenOrInMemory) keeps everything in memory for the run;
// one it can read but not write (a read-only data directory) starts from what the file holds.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/store/SqliteFile.h"

namespace hw {

class KeyValueStore {
public:
    static constexpr std::string_view kFileName = "prefs.sqlite";

    // Opens <dataDir>/prefs.sqlite, creating the directory and the file when missing. A damaged
    // or foreign file is moved aside with a warning and the store starts empty. Throws StoreError
    // when no usable file can be had.
    static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& dataDir);
    // Open, or, when no usable file can be had (the data directory is a file or cannot be made,
    // the store or its -wal is a directory, ...), a store kept in memory for the run, with a
    // notice for the player's screen saying where and why progress is not saved. Never throws.
    static std::unique_ptr<KeyValueStore> OpenOrInMemory(const std::filesystem::path& dataDir);

    // The active world's store (WorldContext.h). Without SetCurrent, the store of
    // DefaultDataDir(), opened on first use (and throwing StoreError then if it cannot be).
    static KeyValueStore& Current();
    // For the active world (or, before any world, for the worlds made next). Not owned; nullptr
    // goes back to the default store. A store going away is forgotten by every context.
    static void SetCurrent(KeyValueStore* store);

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    ~KeyValueStore();

    using Value = std::variant<int, float>;

    // A key holds one kind at a time: an int read of a float key gives `def`, and so on.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    // True when the key holds a value of either kind.
    bool HasKey(std::string_view key) const;

    // Committed before returning, or, when the file does not take it, kept for the run and
    // written later (see above). Writing the other kind replaces the key's kind. An empty key
    // and a float that is not finite are refused (logged; the key is left as it was): no
    // progress file could carry them.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    // False for what SetInt/SetFloat refuse, with the reason in `why` when given.
    static bool Storable(std::string_view key, const Value& value, std::string* why = nullptr);

    // ---- a file that does not take writes
    // False for a store kept in memory only (OpenOrInMemory could not open the file).
    bool HasFile() const { return db_ != nullptr; }
    // Values kept for the run that the file does not hold yet.
    std::size_t PendingCount() const { return pending_.size(); }
    // Why the last write did not reach the file ("" while everything is saved).
    const std::string& UnsavedReason() const { return unsavedReason_; }
    // Tries to write what waits, in one transaction, now. True when nothing waits any more.
    bool RetryPending();
    // RetryPending when something waits and the last try is at least kRetrySeconds of real time
    // ago; free otherwise. The front ends call it once a frame.
    static constexpr double kRetrySeconds = 1.0;
    void RetryIfDue();

    const std::filesystem::path& File() const { return file_; }

    // ---- the whole store at once (saving progress to a file and reading it back)
    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };
    // Every key with its value, sorted by key.
    std::vector<Entry> Entries() const;
    // Makes the store hold exactly `entries` (the last of two equal keys wins), in one SQLite
    // transaction: all or nothing. An entry SetMany refuses, a store that cannot write its file
    // (in memory only, or values waiting), or a failed write (logged), leaves the store as it
    // was and returns false.
    bool ReplaceAll(const std::vector<Entry>& entries);
    // Writes every entry in one SQLite transaction, leaving the other keys alone: all of them are
    // stored or none is (a purchase: the coins and what they bought). When the file does not
    // take them they are kept for the run and written later, still all together. An entry that
    // cannot be stored (empty key, a float that is not finite) refuses the whole set: the store
    // is left as it was and the result is false.
    bool SetMany(const std::vector<Entry>& entries);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    using Map = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;
    KeyValueStore(std::filesystem::path file, sqlite::Db db);
    void LoadMirror(sqlite3* db);
    // For a store read from a file it could not write: opens the file for writing, if it can now.
    bool Reopen();
    void Write(std::string_view key, Value value);
    bool Step(std::string_view key, const Value& value, std::string& failure);  // one upsert
    bool Exec(const char* sql, std::string* failure = nullptr);
    // Writes what waits in one transaction; on failure keeps it waiting and says why (once).
    bool Flush();
    void CannotSave(std::string why);
    static bool Refuse(const std::vector<Entry>& entries, const char* what);

    std::filesystem::path file_;
    sqlite::Db db_;  // null: in memory for the run
    sqlite::Statement upsert_;
    Map mirror_;
    Map pending_;  // in the mirror, not yet in the file
    std::string unsavedReason_;
    bool reopen_ = false;  // in memory, read from file_, which did not take writes: try it again
    bool told_ = false;
    double nextRetry_ = 0;  // steady clock seconds
};

}  // namespace hw
