#pragma once
// SqlitePrefsStore: the PrefsStore kept in one SQLite file.
//
// Durability: the database runs in WAL mode with synchronous=NORMAL and every set, deleteKey
// and deleteAll is one statement in its own transaction, committed before the call returns
// (writing a value a key already holds, bit for bit, is skipped). A committed change survives
// the game being killed at any moment; a power cut may lose the last few changes but never
// leaves a file that fails to open.
//
// Reads: every value is loaded once at open and kept in memory; find, get* and entries never
// touch SQLite afterwards.
//
// Opening: missing parent directories are created with mode 0700; the file and its -wal/-shm
// siblings are kept at mode 0600. An empty file is a new database. A file that is not a
// database, is damaged (PRAGMA quick_check) or holds a schema this build cannot use (including
// a newer schema version) is renamed to `PATH.corrupt-<UTC time>` (e.g. 20261223T061500Z, with
// "-1", "-2"... added when that name is taken) together with its -wal/-shm/-journal files, one
// line is logged naming both paths, and a fresh store is started at PATH. When no store can be
// opened at PATH at all (or a bad file cannot be moved aside), one line is logged and the store
// keeps values in memory only for this run (persistent() is false).
//
// Failed writes: when a change cannot be committed (disk full, I/O error, another process
// holding the lock past the busy timeout), the transaction is rolled back, one line is logged,
// writeFailures() goes up, and the in-memory value stays what is on disk: the key keeps its
// previous value (or stays missing), re-read from the file when it can be. A later change is
// tried again normally. Callers that need to tell the player can watch writeFailures().
//
// NaN: SQLite cannot hold a NaN as a REAL, so setFloat with a NaN is refused the same way
// (logged, counted, previous value kept), also in memory-only mode so both modes agree.
//
// Not thread-safe: use one store from one thread.

#include <cstddef>
#include <functional>
#include <map>
#include <string>

#include "core/log.hpp"
#include "core/prefs_store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace rf {

class SqlitePrefsStore final : public PrefsStore {
public:
    SqlitePrefsStore(std::string path, Log& log);
    ~SqlitePrefsStore() override;

    SqlitePrefsStore(const SqlitePrefsStore&) = delete;
    SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

    // $XDG_DATA_HOME/routefire/prefs.sqlite3, or $HOME/.local/share/routefire/prefs.sqlite3
    // when XDG_DATA_HOME is unset, empty or relative. When no absolute home directory can be
    // found either, returns "" (which opens as a memory-only store).
    static std::string defaultPath();

    // The on-disk schema version this build reads and writes (PRAGMA user_version).
    static constexpr int kSchemaVersion = 1;

    // False when the store fell back to memory only: nothing is saved across runs.
    bool persistent() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Changes refused since open (see "Failed writes" above).
    std::size_t writeFailures() const { return writeFailures_; }

    std::optional<PrefValue> find(std::string_view key) const override;
    void set(std::string_view key, PrefValue value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<PrefEntry> entries() const override;

private:
    enum class OpenResult { Ok, Corrupt, Failed };

    OpenResult open(std::string& reason);
    OpenResult checkHeader(std::string& reason);
    OpenResult prepareSchema(std::string& reason);
    bool moveAside(std::string& movedTo, std::string& reason);
    void closeDb();
    // Runs one prepared change as its own transaction; on failure rolls back, logs, counts and
    // re-reads what it touched. `key` null means every key. True when committed.
    bool commit(sqlite3_stmt* stmt, const char* what, const std::string_view* key);
    void resync(const std::string_view* keyOrAll);
    void refuse(const char* what, const std::string_view* key, std::string_view why);

    std::string path_;
    Log& log_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* selectOne_ = nullptr;
    std::map<std::string, PrefValue, std::less<>> cache_;
    std::size_t writeFailures_ = 0;
};

}  // namespace rf
