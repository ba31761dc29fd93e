#include "platform/storage/sqlite_prefs_store.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace rf {
namespace {

// Schema version 1. The stored SQL is compared verbatim on open, so this text is part of the
// file format: change it only together with kSchemaVersion and a migration.
// STRICT + ANY keeps each value exactly as bound (no affinity conversions), and the CHECK keeps
// the type column honest.
constexpr const char* kCreateTable =
    "CREATE TABLE prefs ("
    "key TEXT PRIMARY KEY NOT NULL, "
    "type TEXT NOT NULL, "
    "value ANY NOT NULL, "
    "CHECK ((type = 'int' AND typeof(value) = 'integer') OR "
    "(type = 'float' AND typeof(value) = 'real') OR "
    "(type = 'string' AND typeof(value) = 'text'))"
    ") STRICT, WITHOUT ROWID";

constexpr const char* kUpsertSql =
    "INSERT INTO prefs (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDeleteSql = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAllSql = "DELETE FROM prefs";
constexpr const char* kSelectOneSql = "SELECT type, value FROM prefs WHERE key = ?1";
constexpr const char* kSelectAllSql = "SELECT key, type, value FROM prefs";

// Type names as written in the type column; independent of prefTypeName on purpose.
constexpr const char* kTypeInt = "int";
constexpr const char* kTypeFloat = "float";
constexpr const char* kTypeString = "string";

// Long enough to ride out another instance's write; short enough not to hang the game.
constexpr int kBusyTimeoutMs = 1000;

constexpr const char* kSiblings[] = {"-wal", "-shm", "-journal"};

std::string errnoText(int err) { return std::strerror(err); }

bool pathExists(const std::string& p) {
    struct stat st;
    // Anything other than "definitely absent" counts as taken, so nothing is overwritten.
    return ::lstat(p.c_str(), &st) == 0 || errno != ENOENT;
}

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // Filesystem without RENAME_NOREPLACE: check, then rename (racy, but only against ourselves).
    if (pathExists(to)) {
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

std::string utcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

// mkdir -p for the parent of `file`; directories created here get 0700 whatever the umask.
void ensureParentDirs(const std::string& file) {
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    if (parent.empty()) return;
    std::filesystem::path prefix;
    for (const auto& part : parent) {
        prefix /= part;
        if (::mkdir(prefix.c_str(), 0700) == 0) ::chmod(prefix.c_str(), 0700);
    }
}

// What stands at `p` when it is something other than a regular file or nothing at all
// (a symbolic link is not followed); null for a regular file or an absent one.
const char* nonRegularKind(const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return nullptr;  // absent (or unreadable: open reports it)
    if (S_ISREG(st.st_mode)) return nullptr;
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (S_ISDIR(st.st_mode)) return "a directory";
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}

// Sets 0600 on `p` only when it is a regular file, without following a link.
void keepPrivate(const std::string& p) {
    int fd = ::open(p.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, 0600);
    ::close(fd);
}

bool isAbsolute(const char* dir) { return dir != nullptr && dir[0] == '/'; }

bool corruptCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool sameValue(const PrefValue& a, const PrefValue& b) {
    if (a.index() != b.index()) return false;
    // Bitwise for floats: -0.0f must replace 0.0f on disk.
    if (auto* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

// A default-constructed string_view has no data pointer, which SQLite would bind as NULL.
int bindText(sqlite3_stmt* s, int param, std::string_view text) {
    return sqlite3_bind_text64(s, param, text.data() ? text.data() : "", text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

std::string_view columnText(sqlite3_stmt* s, int col) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
    if (p == nullptr) return {};
    return {p, static_cast<std::size_t>(sqlite3_column_bytes(s, col))};
}

// Decodes a (type, value) column pair into `out`; false when the row is not one this build
// writes. (An out parameter rather than optional<PrefValue>: GCC 12 under ASan warns falsely
// about the optional's string.)
bool decodeValue(sqlite3_stmt* s, int typeCol, int valueCol, PrefValue& out) {
    std::string_view type = columnText(s, typeCol);
    int storage = sqlite3_column_type(s, valueCol);
    if (type == kTypeInt && storage == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(s, valueCol);
        if (v < INT_MIN || v > INT_MAX) return false;
        out.emplace<int>(static_cast<int>(v));
        return true;
    }
    if (type == kTypeFloat && storage == SQLITE_FLOAT) {
        double d = sqlite3_column_double(s, valueCol);
        if (std::isfinite(d) && std::fabs(d) > FLT_MAX) return false;
        float f = static_cast<float>(d);
        if (static_cast<double>(f) != d) return false;  // not a float we wrote
        out.emplace<float>(f);
        return true;
    }
    if (type == kTypeString && storage == SQLITE_TEXT) {
        out.emplace<std::string>(columnText(s, valueCol));
        return true;
    }
    return false;
}

// Runs `sql` and copies the first column of its first row into `text`. Returns the step result
// (SQLITE_ROW on success); on failure `error` gets SQLite's message.
int firstRow(sqlite3* db, const char* sql, std::string& text, std::string& error) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) text = columnText(s, 0);
    }
    if (rc != SQLITE_ROW) error = sqlite3_errmsg(db);
    sqlite3_finalize(s);
    return rc;
}

// Reads every row into `out`. Returns the step result (SQLITE_DONE on success).
int readAll(sqlite3* db, std::map<std::string, PrefValue, std::less<>>& out, std::size_t& skipped) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAllSql, -1, &s, nullptr);
    if (rc != SQLITE_OK) return rc;
    PrefValue v;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        if (decodeValue(s, 1, 2, v))
            out.insert_or_assign(std::string(columnText(s, 0)), std::move(v));
        else
            ++skipped;
    }
    sqlite3_finalize(s);
    return rc;
}

}  // namespace

SqlitePrefsStore::SqlitePrefsStore(std::string path, Log& log) : path_(std::move(path)), log_(log) {
    if (path_.empty()) {
        log_.write("prefs: no path for the preferences file; settings will not be saved this run");
        return;
    }
    std::string reason;
    OpenResult r = open(reason);
    if (r == OpenResult::Corrupt) {
        closeDb();
        std::string movedTo, why;
        if (!moveAside(movedTo, why)) {
            log_.write("prefs: " + path_ + " is unusable (" + reason + ") and could not be moved aside (" +
                       why + "); settings will not be saved this run");
            return;
        }
        log_.write("prefs: " + path_ + " is unusable (" + reason + "); moved it to " + movedTo +
                   " and starting a fresh store");
        r = open(reason);
    }
    if (r != OpenResult::Ok) {
        closeDb();
        cache_.clear();
        log_.write("prefs: cannot open " + path_ + " (" + reason + "); settings will not be saved this run");
    }
}

SqlitePrefsStore::~SqlitePrefsStore() { closeDb(); }

std::string SqlitePrefsStore::defaultPath() {
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); isAbsolute(xdg)) {
        base = xdg;
    } else {
        std::string home;
        if (const char* h = std::getenv("HOME"); isAbsolute(h)) {
            home = h;
        } else {
            long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
            std::string buf(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
            passwd pw{};
            passwd* found = nullptr;
            if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
                isAbsolute(found->pw_dir))
                home = found->pw_dir;
        }
        if (home.empty()) return "";
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return (base / "routefire" / "prefs.sqlite3").string();
}

namespace {

// `path` with its folder resolved to a real path (unchanged when that cannot be done).
std::string withRealFolder(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path p(path);
    std::error_code ec;
    const fs::path folder = fs::canonical(p.has_parent_path() ? p.parent_path() : fs::path("."), ec);
    return ec ? path : (folder / p.filename()).string();
}

}  // namespace

SqlitePrefsStore::OpenResult SqlitePrefsStore::open(std::string& reason) {
    cache_.clear();  // a failed earlier attempt may have loaded part of a bad file
    if (path_.back() == '/') {
        reason = "path names a directory";
        return OpenResult::Failed;
    }
    ensureParentDirs(path_);
    if (OpenResult r = checkHeader(reason); r != OpenResult::Ok) return r;

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE |
                SQLITE_OPEN_NOFOLLOW;
    // SQLite's no-follow refuses a link anywhere in the path; only the file itself must not be
    // one, so it gets the folder's real path (a data folder reached through a link still saves).
    int rc = sqlite3_open_v2(withRealFolder(path_).c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return corruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    // Until the file is known good, closing must not checkpoint a WAL into it: a file we move
    // aside keeps its bytes exactly as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);

    if (OpenResult r = prepareSchema(reason); r != OpenResult::Ok) return r;

    std::size_t skipped = 0;
    rc = readAll(db_, cache_, skipped);
    if (rc != SQLITE_DONE) {
        reason = sqlite3_errmsg(db_);
        return corruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    }
    if (skipped > 0)
        log_.write("prefs: ignored " + std::to_string(skipped) + " unreadable entries in " + path_);

    // SQLite creates -wal/-shm with the database's mode, but stale ones may predate us.
    for (const char* sib : {"", "-wal", "-shm"}) keepPrivate(path_ + sib);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

// Creates the file at 0600 (or fixes the mode of an existing one) and rejects files that
// cannot be SQLite databases before SQLite sees them: SQLite takes a file shorter than one
// page as an empty database and would write over it. Symbolic links are never followed and
// nothing but a regular file is opened or has its mode changed: a link, FIFO or device at the
// path (or at a -wal/-shm beside it) leaves the store in memory.
SqlitePrefsStore::OpenResult SqlitePrefsStore::checkHeader(std::string& reason) {
    for (const char* sib : {"", "-wal", "-shm"}) {
        if (const char* kind = nonRegularKind(path_ + sib)) {
            reason = path_ + sib + " is " + kind + ", not a regular file";
            return OpenResult::Failed;
        }
    }
    // O_NONBLOCK: a FIFO swapped in after the check must not block the open.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        reason = errno == ELOOP ? "is a symbolic link, not a regular file" : errnoText(errno);
        return OpenResult::Failed;
    }
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        ::close(fd);
        return OpenResult::Failed;
    }
    ::fchmod(fd, 0600);  // create mode is masked by umask; existing files may be 0644
    if (st.st_size == 0) {
        ::close(fd);
        return OpenResult::Ok;  // a new or never-written database
    }
    unsigned char header[100] = {};
    ssize_t got = ::pread(fd, header, sizeof header, 0);
    ::close(fd);
    if (got < 0) {
        reason = errnoText(errno);
        return OpenResult::Failed;
    }
    static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with its NUL
    if (got < static_cast<ssize_t>(sizeof header) || std::memcmp(header, kMagic, sizeof kMagic) != 0) {
        reason = "not a SQLite database";
        return OpenResult::Corrupt;
    }
    unsigned pageSize = (unsigned(header[16]) << 8) | header[17];
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) {
        reason = "bad page size in header";
        return OpenResult::Corrupt;
    }
    if (st.st_size < static_cast<off_t>(pageSize)) {
        reason = "truncated first page";
        return OpenResult::Corrupt;
    }
    return OpenResult::Ok;
}

SqlitePrefsStore::OpenResult SqlitePrefsStore::prepareSchema(std::string& reason) {
    auto fail = [&](int rc, std::string message) {
        reason = std::move(message);
        return corruptCode(rc) ? OpenResult::Corrupt : OpenResult::Failed;
    };
    std::string text;

    // quick_check reads every page, so truncation and damaged b-trees surface here rather than
    // on some later write.
    if (int rc = firstRow(db_, "PRAGMA quick_check", text, reason); rc != SQLITE_ROW) return fail(rc, reason);
    if (text != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + text);

    if (int rc = firstRow(db_, "PRAGMA user_version", text, reason); rc != SQLITE_ROW) return fail(rc, reason);
    const int version = std::atoi(text.c_str());

    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT name, sql FROM sqlite_schema", -1, &s, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    int objects = 0;
    std::optional<std::string> prefsSql;
    while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
        ++objects;
        if (columnText(s, 0) == "prefs") prefsSql = std::string(columnText(s, 1));
    }
    std::string message = sqlite3_errmsg(db_);
    sqlite3_finalize(s);
    if (rc != SQLITE_DONE) return fail(rc, message);

    bool fresh = false;
    if (version == 0 && objects == 0) {
        fresh = true;
    } else if (version == 0) {
        reason = "tables of another program, no schema version";
        return OpenResult::Corrupt;
    } else if (version != kSchemaVersion) {
        reason = "schema version " + std::to_string(version) + ", this build reads " +
                 std::to_string(kSchemaVersion);
        return OpenResult::Corrupt;
    } else if (prefsSql != kCreateTable) {
        reason = prefsSql ? "prefs table has an unknown layout" : "prefs table missing";
        return OpenResult::Corrupt;
    }

    rc = firstRow(db_, "PRAGMA journal_mode = WAL", text, reason);
    if (rc != SQLITE_ROW) return fail(rc, reason);
    if (text != "wal") log_.write("prefs: " + path_ + " cannot use WAL, staying in " + text + " journal mode");

    rc = sqlite3_exec(db_, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));

    if (fresh) {
        std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version = " +
                             std::to_string(kSchemaVersion) + "; COMMIT";
        rc = sqlite3_exec(db_, create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            OpenResult r = fail(rc, sqlite3_errmsg(db_));
            if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return r;
        }
    }

    for (auto [sql, stmt] : {std::pair{kUpsertSql, &upsert_}, std::pair{kDeleteSql, &delete_},
                             std::pair{kDeleteAllSql, &deleteAll_}, std::pair{kSelectOneSql, &selectOne_}}) {
        rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
        if (rc != SQLITE_OK) return fail(rc, sqlite3_errmsg(db_));
    }
    return OpenResult::Ok;
}

bool SqlitePrefsStore::moveAside(std::string& movedTo, std::string& why) {
    const std::string stamp = utcStamp();
    for (int n = 0; n < 1000; ++n) {
        std::string dest = path_ + ".corrupt-" + stamp + (n > 0 ? "-" + std::to_string(n) : "");
        bool taken = pathExists(dest);
        for (const char* sib : kSiblings) taken = taken || pathExists(dest + sib);
        if (taken) continue;
        if (renameNoReplace(path_, dest) != 0) {
            if (errno == EEXIST) continue;
            why = errnoText(errno);
            return false;
        }
        // Siblings go along under SQLite's naming, so the moved file still opens with its WAL.
        // A -wal left behind would be replayed into the fresh database, so it must not stay.
        for (const char* sib : kSiblings) {
            std::string from = path_ + sib;
            if (!pathExists(from)) continue;
            if (renameNoReplace(from, dest + sib) != 0 && ::unlink(from.c_str()) != 0) {
                why = "cannot remove " + from + ": " + errnoText(errno);
                return false;
            }
        }
        movedTo = dest;
        return true;
    }
    why = "no free name";
    return false;
}

void SqlitePrefsStore::closeDb() {
    for (sqlite3_stmt** s : {&upsert_, &delete_, &deleteAll_, &selectOne_}) {
        sqlite3_finalize(*s);
        *s = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

std::optional<PrefValue> SqlitePrefsStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

void SqlitePrefsStore::set(std::string_view key, PrefValue value) {
    if (auto* f = std::get_if<float>(&value); f && std::isnan(*f)) {
        refuse("set", &key, "NaN cannot be stored");
        return;
    }
    auto it = cache_.find(key);
    if (it != cache_.end() && sameValue(it->second, value)) return;  // already on disk

    if (db_) {
        // The key and string bytes only need to live until the step below; bindings are always
        // replaced before the next step.
        int rc = bindText(upsert_, 1, key);
        if (rc == SQLITE_OK) {
            switch (prefTypeOf(value)) {
                case PrefType::Int:
                    rc = sqlite3_bind_text(upsert_, 2, kTypeInt, -1, SQLITE_STATIC);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, std::get<int>(value));
                    break;
                case PrefType::Float:
                    rc = sqlite3_bind_text(upsert_, 2, kTypeFloat, -1, SQLITE_STATIC);
                    if (rc == SQLITE_OK) rc = sqlite3_bind_double(upsert_, 3, std::get<float>(value));
                    break;
                case PrefType::String: {
                    const std::string& s = std::get<std::string>(value);
                    rc = sqlite3_bind_text(upsert_, 2, kTypeString, -1, SQLITE_STATIC);
                    if (rc == SQLITE_OK)
                        rc = bindText(upsert_, 3, s);
                    break;
                }
            }
        }
        if (rc != SQLITE_OK) {
            refuse("set", &key, sqlite3_errstr(rc));
            return;
        }
        if (!commit(upsert_, "set", &key)) return;
    }
    if (it != cache_.end())
        it->second = std::move(value);
    else
        cache_.emplace(std::string(key), std::move(value));
}

void SqlitePrefsStore::deleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    if (db_) {
        int rc = bindText(delete_, 1, key);
        if (rc != SQLITE_OK) {
            refuse("delete", &key, sqlite3_errstr(rc));
            return;
        }
        if (!commit(delete_, "delete", &key)) return;
    }
    cache_.erase(it);
}

void SqlitePrefsStore::deleteAll() {
    // Runs even when the cache is empty: rows skipped as unreadable at open go too.
    if (db_ && !commit(deleteAll_, "delete all keys", nullptr)) return;
    cache_.clear();
}

std::vector<PrefEntry> SqlitePrefsStore::entries() const {
    std::vector<PrefEntry> out;
    out.reserve(cache_.size());
    for (const auto& [k, v] : cache_) out.push_back(PrefEntry{k, v});
    return out;
}

bool SqlitePrefsStore::commit(sqlite3_stmt* stmt, const char* what, const std::string_view* key) {
    int rc = sqlite3_step(stmt);
    std::string why = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(db_);
    sqlite3_reset(stmt);
    if (rc == SQLITE_DONE) return true;
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    refuse(what, key, why);
    resync(key);
    return false;
}

// After a failed change the cache is re-read from the file for what the change touched, in case
// SQLite reported an error for a change that did reach the disk. When the file cannot even be
// read, the cache keeps the previous value, which a rolled-back change leaves on disk.
void SqlitePrefsStore::resync(const std::string_view* keyOrAll) {
    if (keyOrAll == nullptr) {
        std::map<std::string, PrefValue, std::less<>> fresh;
        std::size_t skipped = 0;
        if (readAll(db_, fresh, skipped) == SQLITE_DONE) cache_ = std::move(fresh);
        return;
    }
    std::string_view key = *keyOrAll;
    if (bindText(selectOne_, 1, key) != SQLITE_OK)
        return;
    int rc = sqlite3_step(selectOne_);
    PrefValue v;
    if (rc == SQLITE_ROW) {
        if (decodeValue(selectOne_, 0, 1, v)) {
            auto it = cache_.find(key);
            if (it != cache_.end())
                it->second = std::move(v);
            else
                cache_.emplace(std::string(key), std::move(v));
        }
    } else if (rc == SQLITE_DONE) {
        if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    }
    sqlite3_reset(selectOne_);
}

void SqlitePrefsStore::refuse(const char* what, const std::string_view* key, std::string_view why) {
    ++writeFailures_;
    std::string line = "prefs: could not ";
    line += what;
    if (key != nullptr) {
        line += " '";
        line += *key;
        line += "'";
    }
    line += " in " + (path_.empty() ? std::string("memory") : path_) + " (";
    line += why;
    line += "); kept the previous value";
    log_.write(line);
}

}  // namespace rf
