// What the store does with a file it cannot use: move it aside intact, say so once, start fresh.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <functional>
#include <random>

#include "platform/storage/sqlite_prefs_store.hpp"
#include "platform/storage/storage_test_util.hpp"

namespace rf {
namespace {

using test::readBytes;
using test::StorageDir;
using test::writeBytes;

// The fixed seed makes the bytes the same on every run, so a failure can be repeated with the same
// file. Keeping the low 8 bits of each draw lets any byte value occur, NUL included.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (auto& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

void execRaw(const std::string& path, const char* sql) {
    sqlite3* db = nullptr;
    // sqlite3_open creates a missing file, which is how the foreign-table cases start from
    // nothing. A failed ASSERT returns from this helper only, so the calling test carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // sqlite3_exec runs the semicolon-separated statements in turn, so one string can both create
    // a table and set user_version.
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A real store with enough rows to span many pages.
void writeRealStore(const std::string& path) {
    Log log;
    SqlitePrefsStore store(path, log);
    // 300 values of 200 bytes make 60,000 bytes, well above the 8192 that the larger truncation
    // case keeps. The store closes when this function returns, which folds the -wal into the main
    // file before a caller cuts it.
    for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, char('a' + i % 26)));
}

void truncateTo(const std::string& path, std::size_t size) {
    std::string bytes = readBytes(path);
    // Requires a strictly larger file, so the substr below really drops bytes; otherwise the case
    // would test an undamaged database.
    ASSERT_GT(bytes.size(), size);
    writeBytes(path, bytes.substr(0, size));
}

std::string utcStamp(std::time_t t) {
    std::tm utc{};
    ::gmtime_r(&t, &utc);
    char buf[32];
    // Gives 16 characters plus the terminator, which fit in buf: t = 0 becomes "19700101T000000Z".
    // isMovedAsideName expects the same shape.
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
    return buf;
}

struct BadFile {
    const char* name;
    std::function<void(const std::string& path)> make;
};

const std::vector<BadFile>& badFiles() {
    // Built once, on the first call. Each make function receives a path in an empty directory and
    // must leave one unusable file there.
    static const std::vector<BadFile> files = {
        {"random bytes", [](const std::string& p) { writeBytes(p, randomBytes(3 * 4096, 7)); }},
        {"text file", [](const std::string& p) { writeBytes(p, "volume=0.8\nname=player\n"); }},
        {"sqlite magic then garbage",
         [](const std::string& p) { writeBytes(p, std::string("SQLite format 3", 16) + randomBytes(8176, 9)); }},
        {"tiny file", [](const std::string& p) { writeBytes(p, "x"); }},
        {"database truncated at a page boundary",
         [](const std::string& p) {
             writeRealStore(p);
             // Keeps 8192 bytes, so the file header survives while later pages are gone; looking
             // at the header alone would not reveal the damage.
             truncateTo(p, 2 * 4096);
         }},
        {"database truncated inside its first page",
         [](const std::string& p) {
             writeRealStore(p);
             truncateTo(p, 1000);
         }},
        {"database with another program's tables",
         [](const std::string& p) {
             // A sound SQLite file whose user_version stays at the default 0. It is unusable
             // because of what it holds, not because it is damaged.
             execRaw(p, "CREATE TABLE scores (id INTEGER PRIMARY KEY, name TEXT); INSERT INTO scores VALUES (1, 'x');");
         }},
        {"prefs table of another layout",
         [](const std::string& p) {
             // The table is called prefs but has two columns, while the store's own rows carry
             // three values, so a matching table name must not be enough.
             execRaw(p, "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT); PRAGMA user_version = 1;");
         }},
        {"newer schema version",
         [](const std::string& p) {
             writeRealStore(p);
             // Changes only the version of a file the store wrote itself, so the version alone has
             // to cause the move.
             execRaw(p, "PRAGMA user_version = 2;");
         }},
        {"schema version but no prefs table",
         [](const std::string& p) { execRaw(p, "CREATE TABLE other (x); PRAGMA user_version = 1;"); }},
    };
    return files;
}

// "prefs.sqlite3.corrupt-YYYYMMDDTHHMMSSZ", optionally followed by "-N".
bool isMovedAsideName(const std::string& n) {
    const std::string prefix = "prefs.sqlite3.corrupt-";
    // A name shorter than the prefix compares unequal here, so the substr below starts within the
    // string.
    if (n.compare(0, prefix.size(), prefix) != 0) return false;
    const std::string rest = n.substr(prefix.size());
    // A 'd' stands for one digit, while T and Z must match themselves: "20240131T235959Z" passes.
    // The length check that follows keeps the loop inside rest.
    const std::string shape = "ddddddddTddddddZ";
    if (rest.size() < shape.size()) return false;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? !std::isdigit(static_cast<unsigned char>(rest[i])) : rest[i] != shape[i]) return false;
    const std::string suffix = rest.substr(shape.size());
    if (suffix.empty()) return true;
    // "-1" passes and a lone "-" fails on length. "-wal" and "-1-wal" fail on their non-digits,
    // which is how siblings are kept out.
    return suffix.size() > 1 && suffix[0] == '-' &&
           std::all_of(suffix.begin() + 1, suffix.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// Names in `dir` that are moved-aside copies of prefs.sqlite3 (their siblings excluded).
std::vector<std::string> movedAside(const StorageDir& dir) {
    std::vector<std::string> out;
    for (const auto& n : dir.names())
        if (isMovedAsideName(n)) out.push_back(n);
    return out;
}

TEST(CorruptRecovery, BadFilesAreMovedAsideIntactAndAFreshStoreStarts) {
    for (const auto& bad : badFiles()) {
        SCOPED_TRACE(bad.name);
        StorageDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        bad.make(path);
        // Read before the store opens, because afterwards this path holds the fresh database.
        const std::string original = readBytes(path);

        Log log;
        // Taken on both sides of the open, so a stamp is accepted even if the clock moves to the
        // next second in between.
        const std::time_t before = std::time(nullptr);
        {
            SqlitePrefsStore store(path, log);
            const std::time_t after = std::time(nullptr);
            EXPECT_TRUE(store.persistent());
            EXPECT_TRUE(store.entries().empty());

            auto moved = movedAside(dir);
            ASSERT_EQ(moved.size(), 1u);
            // Everything after the prefix must equal the stamp, so this also requires the plain
            // name, without a number, when nothing else occupies it.
            const std::string stamp = moved[0].substr(std::string("prefs.sqlite3.corrupt-").size());
            EXPECT_TRUE(stamp == utcStamp(before) || stamp == utcStamp(after)) << stamp;
            EXPECT_EQ(readBytes(dir.file(moved[0])), original);

            ASSERT_EQ(log.lines().size(), 1u);
            // The trailing space tells the original path apart from the moved copy's, which begins
            // with the same text but goes on with ".corrupt-".
            EXPECT_NE(log.lines()[0].find(path + " "), std::string::npos) << log.lines()[0];
            EXPECT_NE(log.lines()[0].find(dir.file(moved[0])), std::string::npos) << log.lines()[0];

            store.setInt("after", 1);
            store.setString("text", "fresh");
        }
        // Uses the same log, so a count that stays at 1 shows that the second open accepted the
        // fresh file silently.
        SqlitePrefsStore reopened(path, log);
        EXPECT_EQ(reopened.getInt("after"), 1);
        EXPECT_EQ(reopened.getString("text"), "fresh");
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(movedAside(dir).size(), 1u);
    }
}

TEST(CorruptRecovery, EmptyFileIsAFreshDatabaseNotCorrupt) {
    StorageDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    // SQLite treats a zero-length file as an empty database, so there is nothing worth moving
    // aside.
    writeBytes(path, "");
    Log log;
    {
        SqlitePrefsStore store(path, log);
        EXPECT_TRUE(store.persistent());
        store.setFloat("k", 0.5f);
    }
    EXPECT_EQ(SqlitePrefsStore(path, log).getFloat("k"), 0.5f);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(movedAside(dir).empty());
}

// A -wal holding committed pages of the old file must go with it: left in place, SQLite would
// replay it into the fresh database.
TEST(CorruptRecovery, StaleWalAndShmMoveAlongWithTheFile) {
    StorageDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    std::string staleWal, staleShm;
    {
        Log log;
        SqlitePrefsStore store(path, log);
        store.setString("old", "from the damaged file");
        staleWal = readBytes(path + "-wal");  // snapshot before close checkpoints it away
        staleShm = readBytes(path + "-shm");
    }
    // With an empty snapshot there would be nothing to replay, and the checks below would pass
    // without testing anything.
    ASSERT_FALSE(staleWal.empty());
    // Must follow the first store's close, which would otherwise change these files again. The
    // garbage replaces the main file, then the saved siblings go back beside it.
    writeBytes(path, randomBytes(4096, 3));
    writeBytes(path + "-wal", staleWal);
    writeBytes(path + "-shm", staleShm);

    Log log;
    SqlitePrefsStore store(path, log);
    EXPECT_TRUE(store.persistent());
    EXPECT_FALSE(store.hasKey("old"));
    auto moved = movedAside(dir);
    ASSERT_EQ(moved.size(), 1u);
    // The siblings take the moved file's full name plus their usual ending, so they still belong
    // to that copy.
    EXPECT_EQ(readBytes(dir.file(moved[0]) + "-wal"), staleWal);
    EXPECT_EQ(readBytes(dir.file(moved[0]) + "-shm"), staleShm);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(CorruptRecovery, TakenNamesAreNeverOverwritten) {
    StorageDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    // Occupy the plain name for this second and the next few, whichever the store picks.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> taken;
    for (int s = 0; s < 3; ++s) {
        taken.push_back(path + ".corrupt-" + utcStamp(now + s));
        writeBytes(taken.back(), "earlier copy " + std::to_string(s));
    }
    // If the store opens within the same second as `now`, both the plain name and "-1" are taken
    // and it has to go on to another number.
    writeBytes(taken[0] + "-1", "earlier suffixed copy");
    writeBytes(path, "not a database");

    Log log;
    SqlitePrefsStore store(path, log);
    EXPECT_TRUE(store.persistent());
    for (int s = 0; s < 3; ++s) EXPECT_EQ(readBytes(taken[s]), "earlier copy " + std::to_string(s));
    EXPECT_EQ(readBytes(taken[0] + "-1"), "earlier suffixed copy");

    auto moved = movedAside(dir);
    // Three plain names, one suffixed name and the newly moved file make five.
    ASSERT_EQ(moved.size(), 5u);
    int found = 0;
    for (const auto& m : moved)
        if (readBytes(dir.file(m)) == "not a database") {
            ++found;
            // Checks only that a number follows the stamp, since which number is free depends on
            // the second in which the store opened.
            EXPECT_NE(m.find("Z-"), std::string::npos) << m;
        }
    EXPECT_EQ(found, 1);
}

// When the bad file cannot be moved aside, the store must not write over it.
TEST(CorruptRecovery, UnmovableBadFileIsLeftAloneAndTheStoreRunsInMemory) {
    StorageDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    writeBytes(path, "not a database");
    // Take every name the store may pick (plain and numbered) for this second and the next two.
    const std::time_t now = std::time(nullptr);
    for (int s = 0; s < 3; ++s) {
        const std::string base = path + ".corrupt-" + utcStamp(now + s);
        writeBytes(base, "");
        // Together with the plain name this takes 1000 names per second, 3000 files in all.
        for (int n = 1; n < 1000; ++n) writeBytes(base + "-" + std::to_string(n), "");
    }

    Log log;
    SqlitePrefsStore store(path, log);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(readBytes(path), "not a database");
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find(path), std::string::npos) << log.lines()[0];
    store.setInt("k", 1);
    EXPECT_EQ(store.getInt("k"), 1);
    // Checked again after a change, as the earlier check covers only the opening.
    EXPECT_EQ(readBytes(path), "not a database");
}

}  // namespace
}  // namespace rf
