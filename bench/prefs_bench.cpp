// Setting one preference: SqlitePrefsStore against a bare SQLite upsert doing the same commit,
// on the same kind of file. scripts/bench.sh reports the ratio "prefs-set".

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "core/log.hpp"
#include "platform/storage/sqlite_prefs_store.hpp"

namespace {

// Gives one benchmark call its own directory, created by the constructor and deleted with
// everything in it by the destructor. Both benchmarks declare it first, so it is destroyed last,
// after the store object that uses a file inside it.
class ScratchDir {
public:
    ScratchDir() {
        // mkdtemp overwrites the six X characters in place, so the template must be a writable
        // string and is only a real path after the call.
        std::string tmpl = (std::filesystem::temp_directory_path() / "routefire-bench-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = tmpl;
    }
    ~ScratchDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const char* name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

constexpr const char* kKey = "input.mouse_sensitivity";

// Values change every iteration: an upsert of an identical value would write no page.
void BM_PrefsStoreSet(benchmark::State& state) {
    ScratchDir dir;
    rf::Log log;
    rf::SqlitePrefsStore store(dir.file("prefs.sqlite3"), log);
    // Without this check the loop could time memory writes instead of commits to a file.
    if (!store.persistent()) {
        state.SkipWithError("store fell back to memory");
        return;
    }
    int value = 0;
    for (auto _ : state) store.setInt(kKey, ++value);
    // Read once after the loop, so the check adds nothing to the measured time.
    if (store.writeFailures() != 0) state.SkipWithError("a write failed");
}
// Wall time counts the waits on file I/O, which CPU time would leave out.
BENCHMARK(BM_PrefsStoreSet)->UseRealTime();

// The same table (copied from the store's schema), WAL, synchronous=NORMAL, one prepared upsert
// in its own BEGIN/COMMIT per change.
void BM_RawSqliteUpsert(benchmark::State& state) {
    ScratchDir dir;
    sqlite3* db = nullptr;
    const std::string path = dir.file("raw.sqlite3");
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        state.SkipWithError("open failed");
        // SQLite usually hands back a handle even when opening fails, and it must still be closed;
        // closing null does nothing.
        sqlite3_close(db);
        return;
    }
    const char* setup =
        "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
        "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value ANY NOT NULL, "
        "CHECK ((type = 'int' AND typeof(value) = 'integer') OR (type = 'float' AND typeof(value) = 'real') OR "
        "(type = 'string' AND typeof(value) = 'text'))) STRICT, WITHOUT ROWID;";
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* commit = nullptr;
    // The chain stops at the first failure, leaving later statements null, which sqlite3_finalize
    // accepts.
    bool ok = sqlite3_exec(db, setup, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "BEGIN", -1, &begin, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db,
                                 "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) ON CONFLICT (key) "
                                 "DO UPDATE SET type = excluded.type, value = excluded.value",
                                 -1, &upsert, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr) == SQLITE_OK;
    if (!ok) state.SkipWithError(sqlite3_errmsg(db));

    int value = 0;
    if (ok) {
        for (auto _ : state) {
            sqlite3_step(begin);
            sqlite3_reset(begin);
            sqlite3_bind_text(upsert, 1, kKey, -1, SQLITE_STATIC);
            sqlite3_bind_text(upsert, 2, "int", -1, SQLITE_STATIC);
            // The first pass inserts 1, the second takes the conflict branch and updates the row
            // to 2.
            sqlite3_bind_int(upsert, 3, ++value);
            int rc = sqlite3_step(upsert);
            // A statement must be reset before it can be bound again; rc already holds the step's
            // result.
            sqlite3_reset(upsert);
            // COMMIT is stepped first, so it runs even when the upsert failed.
            if (sqlite3_step(commit) != SQLITE_DONE || rc != SQLITE_DONE) {
                state.SkipWithError("upsert failed");
                break;
            }
            sqlite3_reset(commit);
        }
    }
    // Statements go before the connection, since sqlite3_close refuses while any remain.
    sqlite3_finalize(begin);
    sqlite3_finalize(upsert);
    sqlite3_finalize(commit);
    sqlite3_close(db);
}
BENCHMARK(BM_RawSqliteUpsert)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
