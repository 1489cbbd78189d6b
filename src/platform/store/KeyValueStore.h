#pragma once
// The persisted preferences store: int and float values by key, kept in <data dir>/prefs.sqlite.
//
// Reads come from an in-memory copy and never touch the disk; each write is one committed SQLite
// statement (WAL, synchronous=NORMAL), so a value survives the process being killed right after
// the write returns. Main thread only.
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

    // The active world's store (WorldContext.h). Without SetCurrent, the store of
    // DefaultDataDir(), opened on first use (and throwing StoreError then if it cannot be).
    static KeyValueStore& Current();
    // For the active world (or, before any world, for the worlds made next). Not owned; nullptr
    // goes back to the default store. A store going away is forgotten by every context.
    static void SetCurrent(KeyValueStore* store);

    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;
    ~KeyValueStore();

    // A key holds one kind at a time: an int read of a float key gives `def`, and so on.
    int GetInt(std::string_view key, int def = 0) const;
    float GetFloat(std::string_view key, float def = 0.f) const;
    // True when the key holds a value of either kind.
    bool HasKey(std::string_view key) const;

    // Committed before returning. A failed write (disk full, ...) is logged as an error and
    // leaves the key as it was. Writing the other kind replaces the key's kind.
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);

    const std::filesystem::path& File() const { return file_; }

    // ---- the whole store at once (saving progress to a file and reading it back)
    using Value = std::variant<int, float>;
    struct Entry {
        std::string key;
        Value value;
        bool operator==(const Entry&) const = default;
    };
    // Every key with its value, sorted by key.
    std::vector<Entry> Entries() const;
    // Makes the store hold exactly `entries` (the last of two equal keys wins), in one SQLite
    // transaction: all or nothing. A NaN float, or a failed write (logged), leaves the store as
    // it was and returns false.
    bool ReplaceAll(const std::vector<Entry>& entries);
    // Writes every entry in one SQLite transaction, leaving the other keys alone: all of them are
    // stored or none is (a purchase: the coins and what they bought). A NaN float, or a failed
    // write (logged), leaves the store as it was and returns false.
    bool SetMany(const std::vector<Entry>& entries);

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
    };
    KeyValueStore(std::filesystem::path file, sqlite::Db db);
    void LoadMirror();
    void Write(std::string_view key, Value value);
    bool Step(std::string_view key, const Value& value);  // one upsert; false on failure
    bool Exec(const char* sql);                           // logged on failure
    static bool RefuseNaN(const std::vector<Entry>& entries, const char* what);

    std::filesystem::path file_;
    sqlite::Db db_;
    sqlite::Statement upsert_;
    std::unordered_map<std::string, Value, KeyHash, std::equal_to<>> mirror_;
};

}  // namespace hw
