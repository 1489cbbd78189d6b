#include "platform/store/KeyValueStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/core/WorldContext.h"
#include "platform/store/DataDir.h"

namespace hw {
namespace {

// Stored in the kind column; the value column has no type, so ints stay INTEGER and floats REAL.
constexpr int kKindInt = 0;
constexpr int kKindFloat = 1;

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

}  // namespace

std::unique_ptr<KeyValueStore> KeyValueStore::Open(const std::filesystem::path& dataDir) {
    std::filesystem::path file = dataDir / kFileName;
    sqlite::Db db = sqlite::OpenOwnedFile(file, kSchema);
    std::unique_ptr<KeyValueStore> store(new KeyValueStore(std::move(file), std::move(db)));
    store->LoadMirror();
    return store;
}

KeyValueStore& KeyValueStore::Current() {
    if (KeyValueStore* s = WorldContext::Active().store) return *s;
    if (!g_default) g_default = Open(DefaultDataDir());
    return *g_default;
}

void KeyValueStore::SetCurrent(KeyValueStore* store) { WorldContext::Active().store = store; }

KeyValueStore::KeyValueStore(std::filesystem::path file, sqlite::Db db)
    : file_(std::move(file)),
      db_(std::move(db)),
      upsert_(sqlite::Prepare(db_.get(),
                              "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
                              "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value")) {}

// Statements are finalized before the connection closes: members go in reverse order.
KeyValueStore::~KeyValueStore() { WorldContext::Forget(&WorldContext::store, this); }

void KeyValueStore::LoadMirror() {
    sqlite::Statement select = sqlite::Prepare(db_.get(), "SELECT key, kind, value FROM prefs");
    sqlite3_stmt* s = select.get();
    int rc;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        std::string key(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
        const int kind = sqlite3_column_int(s, 1);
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
    if (rc != SQLITE_DONE) throw StoreError("cannot read " + file_.string() + ": " + sqlite::ErrorText(db_.get()));
}

int KeyValueStore::GetInt(std::string_view key, int def) const {
    const auto it = mirror_.find(key);
    if (it == mirror_.end()) return def;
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

void KeyValueStore::SetInt(std::string_view key, int value) { Write(key, value); }

void KeyValueStore::SetFloat(std::string_view key, float value) {
    // SQLite turns NaN into NULL; keeping it only in memory would lose it silently on restart.
    if (std::isnan(value)) {
        Log::Error("preferences store: \"" + std::string(key) + "\" not saved: the value is not a number");
        return;
    }
    Write(key, value);
}

bool KeyValueStore::Step(std::string_view key, const Value& value) {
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
    const std::string failure = rc == SQLITE_DONE ? std::string() : sqlite::ErrorText(db_.get());
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    if (rc != SQLITE_DONE) {
        Log::Error("preferences store " + file_.string() + ": \"" + std::string(key) + "\" not saved: " + failure);
        return false;
    }
    return true;
}

void KeyValueStore::Write(std::string_view key, Value value) {
    if (!Step(key, value)) return;
    if (const auto it = mirror_.find(key); it != mirror_.end())
        it->second = value;
    else
        mirror_.emplace(std::string(key), value);
}

std::vector<KeyValueStore::Entry> KeyValueStore::Entries() const {
    std::vector<Entry> out;
    out.reserve(mirror_.size());
    for (const auto& [key, value] : mirror_) out.push_back({key, value});
    std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    return out;
}

bool KeyValueStore::Exec(const char* sql) {
    if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    Log::Error("preferences store " + file_.string() + ": " + sql + " failed: " + sqlite::ErrorText(db_.get()));
    return false;
}

bool KeyValueStore::RefuseNaN(const std::vector<Entry>& entries, const char* what) {
    for (const Entry& e : entries)
        if (const float* f = std::get_if<float>(&e.value); f && std::isnan(*f)) {
            Log::Error(std::string("preferences store: ") + what + ": \"" + e.key + "\" is not a number");
            return true;
        }
    return false;
}

bool KeyValueStore::ReplaceAll(const std::vector<Entry>& entries) {
    if (RefuseNaN(entries, "nothing replaced")) return false;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = Exec("DELETE FROM prefs");
    for (std::size_t i = 0; ok && i < entries.size(); ++i) ok = Step(entries[i].key, entries[i].value);
    if (!ok || !Exec("COMMIT")) {
        Exec("ROLLBACK");
        return false;
    }
    mirror_.clear();
    for (const Entry& e : entries) mirror_.insert_or_assign(e.key, e.value);
    return true;
}

bool KeyValueStore::SetMany(const std::vector<Entry>& entries) {
    if (RefuseNaN(entries, "nothing saved")) return false;
    if (!Exec("BEGIN IMMEDIATE")) return false;
    bool ok = true;
    for (std::size_t i = 0; ok && i < entries.size(); ++i) ok = Step(entries[i].key, entries[i].value);
    if (!ok || !Exec("COMMIT")) {
        Exec("ROLLBACK");
        return false;
    }
    for (const Entry& e : entries) mirror_.insert_or_assign(e.key, e.value);
    return true;
}

}  // namespace hw
