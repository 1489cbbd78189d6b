// Cost of the preferences store against bare SQLite doing the same upsert in the same mode.
// Goals: SetInt within 1.3x of the raw upsert; GetInt in tens of nanoseconds (no disk per read).
// Also the analytics send, which runs on the same SQLite setup.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "platform/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// A scratch directory on the same disk as the temp dir (or $HAULWAY_BENCH_DIR), removed after.
class ScratchDir {
public:
    ScratchDir() {
        const char* base = std::getenv("HAULWAY_BENCH_DIR");
        std::string pattern = ((base ? fs::path(base) : fs::temp_directory_path()) / "haulway-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        path = pattern;
    }
    ~ScratchDir() { fs::remove_all(path); }
    fs::path path;
};

void BM_StoreSetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = hw::KeyValueStore::Open(dir.path);
    int i = 0;
    for (auto _ : state) store->SetInt("Coins", ++i);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StoreSetInt);

void BM_RawSqliteUpsert(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    sqlite3_open_v2((dir.path / "raw.sqlite").c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                    nullptr);
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; "
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL CHECK (kind IN (0, 1)), value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* upsert = nullptr;
    sqlite3_prepare_v3(db,
                       "INSERT INTO prefs(key, kind, value) VALUES (?1, ?2, ?3) "
                       "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
                       -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    int i = 0;
    for (auto _ : state) {
        sqlite3_bind_text(upsert, 1, "Coins", 5, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, ++i);
        if (sqlite3_step(upsert) != SQLITE_DONE) state.SkipWithError("raw upsert failed");
        sqlite3_reset(upsert);
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RawSqliteUpsert);

// A store about the size the game fills: the fixed keys plus a few dozen truck keys.
std::unique_ptr<hw::KeyValueStore> FilledStore(const fs::path& dir) {
    auto store = hw::KeyValueStore::Open(dir);
    for (const char* key : {"Coins", "UnlockLevels", "LevelNo", "Controls", "isAdsPlay", "PP"}) store->SetInt(key, 1);
    for (int id = 0; id < 40; ++id) store->SetInt("Truck" + std::to_string(id), 1);
    store->SetFloat("Volume", 0.7f);
    store->SetFloat("SFX", 0.7f);
    return store;
}

void BM_StoreGetInt(benchmark::State& state) {
    ScratchDir dir;
    auto store = FilledStore(dir.path);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_StoreGetInt);

void BM_StoreGetIntAbsent(benchmark::State& state) {
    ScratchDir dir;
    auto store = FilledStore(dir.path);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Truck99"));
}
BENCHMARK(BM_StoreGetIntAbsent);

void BM_StoreHasKey(benchmark::State& state) {
    ScratchDir dir;
    auto store = FilledStore(dir.path);
    for (auto _ : state) benchmark::DoNotOptimize(store->HasKey("PP"));
}
BENCHMARK(BM_StoreHasKey);

// The analytics log shares the store's file handling; a send happens inside a frame.
void BM_AnalyticsSend(benchmark::State& state) {
    ScratchDir dir;
    hw::Analytics log(dir.path);
    for (auto _ : state) log.Send("LevelSelected");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyticsSend);

}  // namespace

BENCHMARK_MAIN();
