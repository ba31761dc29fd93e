/*
 * Runs the SQLite-backed preference store on real files and checks its values, keys, file modes,
 * fallback to memory, failed writes and default path. The fixture gives each test its own
 * directory, path and log, and its open() builds a new store on that path, so a test can write
 * through one store and read through the next to show that the data reached the disk. Raw SQLite
 * calls and MemoryPrefsStore serve as independent witnesses. Environment variables and the file
 * size limit belong to the whole process, so guard classes put them back on scope exit.
 */
#include "platform/storage/sqlite_prefs_store.hpp"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include "platform/storage/storage_test_util.hpp"

namespace rf {
namespace {

using test::modeOf;
using test::sameEntries;
using test::sameValue;
using test::StorageDir;

// The type of the argument picks the variant's alternative: 0 makes an int and 0.0f a float, which
// the store must keep apart.
PrefEntry entry(std::string key, PrefValue v) { return PrefEntry{std::move(key), std::move(v)}; }

// Works on its own copy, so the caller's list keeps its order. std::string compares chars as
// unsigned bytes, the order the tests expect from entries().
std::vector<PrefEntry> sortedByKey(std::vector<PrefEntry> v) {
    std::sort(v.begin(), v.end(), [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return v;
}

class SqlitePrefsStoreTest : public ::testing::Test {
protected:
    // Each call opens the path anew and shares the fixture's log, so log counts add up over all
    // the stores of one test.
    std::unique_ptr<SqlitePrefsStore> open() { return std::make_unique<SqlitePrefsStore>(path, log); }

    // Must be declared before path, whose initialiser uses it; members are initialised in
    // declaration order.
    StorageDir dir;
    std::string path = dir.file("prefs.sqlite3");
    Log log;
};

// Storage class SQLite holds for `key` ("integer", "real", "text"), read behind the store's back.
std::string storageClassOf(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    // Stays empty when the file, the query or the row is missing, so a caller can take "" to mean
    // that no such row was found.
    std::string out;
    // Read-only, so this look cannot create a missing file.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT typeof(value) FROM prefs WHERE key = ?1", -1, &s, nullptr) == SQLITE_OK) {
            // The explicit length carries keys with embedded NULs. SQLITE_STATIC makes SQLite use
            // the caller's bytes without copying, which holds because the statement is finalized
            // before key goes away.
            sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
            if (sqlite3_step(s) == SQLITE_ROW) out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        }
        // Has to come before the close, since sqlite3_close refuses while a statement is still
        // open. Finalizing a null statement does nothing.
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return out;
}

TEST_F(SqlitePrefsStoreTest, EveryTypeRoundTripsBitExactlyThroughReopen) {
    const float inf = std::numeric_limits<float>::infinity();
    const std::vector<PrefEntry> cases = {
        entry("int zero", 0),
        entry("int one", 1),
        entry("int minus one", -1),
        entry("int max", INT_MAX),
        entry("int min", INT_MIN),
        entry("float 0.9", 0.9f),
        entry("float 0.1", 0.1f),
        entry("float 1e-30", 1e-30f),
        entry("float negative zero", -0.0f),
        entry("float zero", 0.0f),
        entry("float max", FLT_MAX),
        entry("float lowest", -FLT_MAX),
        entry("float min normal", FLT_MIN),
        entry("float denormal", std::numeric_limits<float>::denorm_min()),
        entry("float 2^24-1", 16777215.0f),
        entry("float inf", inf),
        entry("float -inf", -inf),
        entry("string empty", std::string()),
        entry("string ascii", std::string("hello")),
        entry("string quotes", std::string("it's \"quoted\"; --")),
        entry("string unicode", std::string("Grüße ✓ 日本語 🎮")),
        entry("string embedded nul", std::string("a\0b", 3)),
        entry("string long", std::string(100000, 'x')),
    };
    {
        auto store = open();
        ASSERT_TRUE(store->persistent());
        for (const auto& c : cases) store->set(c.key, c.value);
        for (const auto& c : cases) {
            auto got = store->find(c.key);
            ASSERT_TRUE(got.has_value()) << c.key;
            // Plain == treats -0.0f and 0.0f as equal and would hide a lost sign, so the
            // comparison goes through a helper.
            EXPECT_TRUE(sameValue(*got, c.value)) << c.key << ": " << test::describe(*got);
        }
    }
    auto store = open();
    // entries() comes back in key order while cases is grouped by type, so the expected list is
    // sorted first.
    EXPECT_TRUE(sameEntries(store->entries(), sortedByKey(cases)));
    EXPECT_TRUE(log.lines().empty());

    store.reset();
    // Indexed by the variant's alternative: 0 is int, 1 is float, 2 is string. 0.9f has index 1
    // and must be "real", and so must 0.0f and 16777215.0f, although their values are whole
    // numbers.
    const char* expected[] = {"integer", "real", "text"};
    for (const auto& c : cases) EXPECT_EQ(storageClassOf(path, c.key), expected[c.value.index()]) << c.key;
}

TEST_F(SqlitePrefsStoreTest, KeysAreStoredVerbatim) {
    // Some keys collide under careless handling: "nul" with the 10-byte "nul\0inside" if text is
    // cut at the NUL, "UPPER" with "upper" if case is ignored, and " padded " changes if spaces
    // are trimmed.
    const std::vector<std::string> keys = {
        "with space", " padded ", "it's", "\"double\"", "'; DROP TABLE prefs; --", "ключ", "🎮 pad", "",
        std::string("nul\0inside", 10), "nul", "UPPER", "upper", "a.b/c\\d",
    };
    {
        auto store = open();
        // Each key gets a different number, so two keys that were merged or swapped would show up
        // as a wrong value below.
        for (std::size_t i = 0; i < keys.size(); ++i) store->setInt(keys[i], static_cast<int>(i) + 100);
    }
    auto store = open();
    ASSERT_EQ(store->entries().size(), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_EQ(store->getInt(keys[i], -1), static_cast<int>(i) + 100) << i;

    // A default-constructed view is the empty key, not a NULL one.
    store->setInt(std::string_view(), 555);
    EXPECT_EQ(store->writeFailures(), 0u);
    // The new store is built before the assignment releases the old one, so for a moment both have
    // the file open.
    store = open();
    // sqlite3_bind_text binds SQL NULL for a null data pointer, which a default view has. The
    // value must replace the 107 that the loop stored under "", key number 7.
    EXPECT_EQ(store->getInt(""), 555);
}

TEST_F(SqlitePrefsStoreTest, MissingKeysReadAsFallbacks) {
    auto store = open();
    store->setInt("present", 5);
    EXPECT_FALSE(store->hasKey("absent"));
    EXPECT_FALSE(store->find("absent").has_value());
    EXPECT_EQ(store->getInt("absent"), 0);
    EXPECT_EQ(store->getInt("absent", 42), 42);
    EXPECT_EQ(store->getFloat("absent"), 0.0f);
    EXPECT_EQ(store->getFloat("absent", 2.5f), 2.5f);
    EXPECT_EQ(store->getString("absent"), "");
    EXPECT_EQ(store->getString("absent", "dflt"), "dflt");
    EXPECT_TRUE(store->hasKey("present"));
    // Near misses: neither a prefix of a stored key nor the key with a trailing space may match.
    EXPECT_FALSE(store->hasKey("presen"));
    EXPECT_FALSE(store->hasKey("present "));
}

// A key holds one type: reading another type reads the fallback, writing another type replaces.
TEST_F(SqlitePrefsStoreTest, KeyHoldsOneTypeAndWritingAnotherReplacesIt) {
    // Returns to int at the end, so the change from text back to a number is covered too.
    const std::vector<PrefValue> sequence = {PrefValue{3}, PrefValue{0.75f}, PrefValue{std::string("loud")},
                                             PrefValue{4}};
    auto check = [](const PrefsStore& s, const PrefValue& want) {
        // The fallbacks differ from every stored value, so a conversion would be noticed: with
        // 0.75f stored, getInt must give -1 and not 0.
        EXPECT_EQ(s.getInt("volume", -1), std::holds_alternative<int>(want) ? std::get<int>(want) : -1);
        EXPECT_EQ(s.getFloat("volume", -1.5f),
                  std::holds_alternative<float>(want) ? std::get<float>(want) : -1.5f);
        EXPECT_EQ(s.getString("volume", "fallback"),
                  std::holds_alternative<std::string>(want) ? std::get<std::string>(want) : "fallback");
        // A second row for the same key under another type would make this 2.
        EXPECT_EQ(s.entries().size(), 1u);
    };
    for (const auto& v : sequence) {
        SCOPED_TRACE(test::describe(v));
        // The temporary store is destroyed at the end of this statement, so the store opened next
        // has to get the value from the file.
        open()->set("volume", v);
        auto store = open();
        check(*store, v);
    }
}

TEST_F(SqlitePrefsStoreTest, DeleteKeyRemovesOnlyThatKeyAndPersists) {
    {
        auto store = open();
        store->setInt("a", 1);
        store->setString("b", "two");
        store->deleteKey("a");
        store->deleteKey("never there");  // harmless
        // Differs from "b" only by the trailing space, so "b" must survive it.
        store->deleteKey("b ");
        EXPECT_FALSE(store->hasKey("a"));
        EXPECT_EQ(store->getString("b"), "two");
        // Deleting a key that does not exist does not count as a failed write.
        EXPECT_EQ(store->writeFailures(), 0u);
    }
    {
        auto store = open();
        EXPECT_TRUE(sameEntries(store->entries(), {entry("b", std::string("two"))}));
        store->setFloat("a", 1.25f);  // a deleted key can come back with another type
    }
    auto store = open();
    EXPECT_EQ(store->getFloat("a"), 1.25f);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqlitePrefsStoreTest, DeleteAllClearsTheFileAndLeavesItUsable) {
    {
        auto store = open();
        for (int i = 0; i < 20; ++i) store->setInt("key" + std::to_string(i), i);
        store->deleteAll();
        EXPECT_TRUE(store->entries().empty());
        store->deleteAll();  // on an empty store too
    }
    {
        auto store = open();
        EXPECT_TRUE(store->entries().empty());
        store->setString("after", "yes");
    }
    EXPECT_EQ(open()->getString("after"), "yes");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqlitePrefsStoreTest, EntriesAreSortedByKeyBytes) {
    const std::vector<std::string> order = {"b", "ä", "a b", "C", "", "a", "aa"};
    {
        auto store = open();
        for (const auto& k : order) store->setString(k, k);
        std::vector<std::string> keys;
        for (const auto& e : store->entries()) keys.push_back(e.key);
        // The space (32) puts "a b" before "aa", and "C" (67) comes before "a" (97). The first
        // UTF-8 byte of "ä" is 0xC3, 195 unsigned, so it goes last; compared as signed chars it
        // would come first.
        EXPECT_EQ(keys, (std::vector<std::string>{"", "C", "a", "a b", "aa", "b", "ä"}));
    }
    // Repeated on a new store, because the order must also hold for rows loaded from the file.
    std::vector<std::string> keys;
    for (const auto& e : open()->entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"", "C", "a", "a b", "aa", "b", "ä"}));
}

// Drives the store and the in-memory reference with the same random changes; both views must
// agree after every change and after every reopen.
TEST_F(SqlitePrefsStoreTest, MatchesMemoryStoreOverRandomChanges) {
    const std::vector<std::string> keys = {"a", "b", "c", "with space", "ключ", "", "x'y", "z"};
    // The fixed seed repeats the same sequence of changes on every run, so a reported step number
    // can be reproduced.
    std::mt19937 rng(1234);
    MemoryPrefsStore model;
    auto store = open();
    for (int step = 0; step < 600; ++step) {
        const std::string& key = keys[rng() % keys.size()];
        int value = static_cast<int>(rng() % 5);  // small range so identical rewrites happen
        // Out of ten draws, three set an int, two a float, two a string and two delete a key. The
        // last one clears everything only one time in four, about once in 40 steps, so the stores
        // have time to fill up.
        switch (rng() % 10) {
            case 0: case 1: case 2:
                model.setInt(key, value);
                store->setInt(key, value);
                break;
            case 3: case 4: {
                // Zero comes in both signs: -0.0f must replace 0.0f and the other way round.
                const float f = value == 0 ? (rng() % 2 ? -0.0f : 0.0f) : static_cast<float>(value) * 0.5f;
                model.setFloat(key, f);
                store->setFloat(key, f);
                break;
            }
            case 5: case 6:
                // A value of 0 gives the empty string, which must stay different from a missing
                // key.
                model.setString(key, std::string(value, 's'));
                store->setString(key, std::string(value, 's'));
                break;
            case 7: case 8:
                model.deleteKey(key);
                store->deleteKey(key);
                break;
            default:
                if (rng() % 4 == 0) {
                    model.deleteAll();
                    store->deleteAll();
                }
        }
        ASSERT_TRUE(sameEntries(store->entries(), model.entries())) << "step " << step;
        // True at steps 49, 99 and so on up to 599, which makes 12 reopenings.
        if (step % 50 == 49) {
            // Closes the old store before the new one opens; assigning open() directly would let
            // the two overlap.
            store.reset();
            store = open();
            ASSERT_TRUE(sameEntries(store->entries(), model.entries())) << "after reopen at step " << step;
        }
    }
    EXPECT_EQ(store->writeFailures(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

struct ModeCase {
    const char* name;
    std::function<void(const std::string& path, Log& log)> prepare;
    // In force only while the store under test opens and writes; prepare runs before it is set.
    mode_t umask;
};

TEST_F(SqlitePrefsStoreTest, FileAndSiblingsArePrivate) {
    const std::vector<ModeCase> cases = {
        {"new file", [](const std::string&, Log&) {}, 022},
        {"new file under umask 0", [](const std::string&, Log&) {}, 0},
        {"existing empty file at 0644",
         [](const std::string& p, Log&) {
             test::writeBytes(p, "");
             ::chmod(p.c_str(), 0644);
         },
         022},
        {"existing database at 0666",
         [](const std::string& p, Log& log) {
             SqlitePrefsStore(p, log).setInt("old", 1);
             ::chmod(p.c_str(), 0666);
         },
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StorageDir d;
        const std::string p = d.file("prefs.sqlite3");
        c.prepare(p, log);
        // The umask belongs to the whole process, so the old value is kept and put back after the
        // inner scope.
        mode_t old = ::umask(c.umask);
        {
            SqlitePrefsStore store(p, log);
            store.setInt("k", 1);
            // Umask 022 leaves 0600 unchanged but would let 0644 through, and umask 0 removes
            // nothing, so the mode has to come from the store and not from the environment.
            EXPECT_EQ(modeOf(p), 0600);
            // Checked while the store is open, because closing the last connection normally
            // removes both siblings.
            EXPECT_EQ(modeOf(p + "-wal"), 0600);
            EXPECT_EQ(modeOf(p + "-shm"), 0600);
        }
        ::umask(old);
        EXPECT_EQ(modeOf(p), 0600);
        EXPECT_EQ(SqlitePrefsStore(p, log).getInt("k"), 1);
    }
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(SqlitePrefsStoreTest, StaleWalAndShmGetPrivateModeOnOpen) {
    // Stays open for the whole test, so the -wal and -shm files still exist when the second store
    // opens.
    auto first = open();
    first->setInt("k", 1);
    ASSERT_EQ(::chmod((path + "-wal").c_str(), 0644), 0);
    ASSERT_EQ(::chmod((path + "-shm").c_str(), 0644), 0);
    auto second = open();
    EXPECT_EQ(second->getInt("k"), 1);
    EXPECT_EQ(modeOf(path + "-wal"), 0600);
    EXPECT_EQ(modeOf(path + "-shm"), 0600);
}

TEST_F(SqlitePrefsStoreTest, CreatesMissingParentDirectoriesPrivate) {
    // mkdir reduces its mode by the umask, so the chmod that follows makes sure of 0755, which the
    // later check compares with.
    ASSERT_EQ(::mkdir(dir.file("shared").c_str(), 0755), 0);
    ::chmod(dir.file("shared").c_str(), 0755);
    const std::string nested = dir.file("shared/new/deeper/prefs.sqlite3");
    {
        SqlitePrefsStore store(nested, log);
        EXPECT_TRUE(store.persistent());
        store.setString("k", "v");
    }
    EXPECT_EQ(modeOf(dir.file("shared")), 0755);  // existing directories are left alone
    EXPECT_EQ(modeOf(dir.file("shared/new")), 0700);
    EXPECT_EQ(modeOf(dir.file("shared/new/deeper")), 0700);
    EXPECT_EQ(SqlitePrefsStore(nested, log).getString("k"), "v");
    EXPECT_TRUE(log.lines().empty());
}

// Only the file itself must not be a link: a data folder reached through one (a home on
// another disk) is where players keep their saves.
TEST_F(SqlitePrefsStoreTest, ADirectoryReachedThroughALinkStillPersists) {
    ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(dir.file("real").c_str(), dir.file("linked").c_str()), 0);
    const std::string viaLink = dir.file("linked/prefs.sqlite3");
    {
        SqlitePrefsStore store(viaLink, log);
        EXPECT_TRUE(store.persistent());
        store.setInt("k", 7);
    }
    // Read through the real directory, which shows that the data landed behind the link and that
    // the link was not replaced.
    EXPECT_EQ(SqlitePrefsStore(dir.file("real/prefs.sqlite3"), log).getInt("k"), 7);
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(SqlitePrefsStoreTest, FallsBackToMemoryWhenNoFileCanBeOpened) {
    test::writeBytes(dir.file("plainfile"), "x");
    ASSERT_EQ(::mkdir(dir.file("adir").c_str(), 0700), 0);
    // In none of these can a database file be created: a parent that is no directory, a directory
    // in the file's place, no file name after the slash, and no path at all.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"parent is a regular file", dir.file("plainfile/prefs.sqlite3")},
        {"path is a directory", dir.file("adir")},
        {"path ends in a slash", dir.file("missing/")},
        {"empty path", ""},
    };
    for (const auto& [name, p] : cases) {
        SCOPED_TRACE(name);
        // A log for each case, so that the count of one line is not mixed up with the other cases.
        Log caseLog;
        SqlitePrefsStore store(p, caseLog);
        EXPECT_FALSE(store.persistent());
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_NE(caseLog.lines()[0].find(p), std::string::npos) << caseLog.lines()[0];

        store.setInt("a", 1);
        store.setString("b", "two");
        // Overwrites the int stored under "a", so the rule of one type per key is checked in
        // memory as well.
        store.setFloat("a", 2.5f);
        store.deleteKey("b");
        EXPECT_TRUE(sameEntries(store.entries(), {entry("a", 2.5f)}));
        store.deleteAll();
        EXPECT_TRUE(store.entries().empty());
        EXPECT_EQ(store.writeFailures(), 0u);
        // The warning belongs to the opening; changes made afterwards must not repeat it.
        EXPECT_EQ(caseLog.lines().size(), 1u);
    }
    EXPECT_EQ(test::readBytes(dir.file("plainfile")), "x");
    // The expected -1 stands in place of mode bits: opening "missing/" must not leave a directory
    // behind.
    EXPECT_EQ(modeOf(dir.file("missing")), -1);
}

// Whatever a hostile prefs path points at keeps its bytes and mode; the store runs in memory.
TEST_F(SqlitePrefsStoreTest, RefusesLinksAndNonRegularFilesWithoutTouchingThem) {
    const std::string victim = dir.write("victim.txt", "keep me");
    ::chmod(victim.c_str(), 0644);
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // The parent directory exists but the file does not, so a store that followed the dangling
    // link could create it, and the check at the end would notice.
    const std::string outside = dir.file("outside/created.sqlite3");
    ::mkdir(dir.file("outside").c_str(), 0700);
    // Returns the link's own path, so the case list can create a link and name it in one
    // expression.
    auto link = [&](const std::string& target, const std::string& name) {
        EXPECT_EQ(::symlink(target.c_str(), dir.file(name).c_str()), 0);
        return dir.file(name);
    };
    struct Case {
        const char* name;
        std::string path;
        const char* logged;
    };
    const std::vector<Case> cases = {
        {"link to a text file", link(victim, "to-text.sqlite3"), "symbolic link"},
        {"link to a FIFO", link(fifo, "to-fifo.sqlite3"), "symbolic link"},
        {"dangling link", link(outside, "dangling.sqlite3"), "symbolic link"},
        {"a FIFO itself", fifo, "a FIFO"},
        {"a -wal that is a link", dir.file("walled.sqlite3"), "walled.sqlite3-wal is a symbolic link"},
    };
    // The main file does not exist here; only its -wal name is occupied, by a link to the victim.
    link(victim, "walled.sqlite3-wal");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Log caseLog;
        SqlitePrefsStore store(c.path, caseLog);
        EXPECT_FALSE(store.persistent());
        ASSERT_EQ(caseLog.lines().size(), 1u);
        EXPECT_NE(caseLog.lines()[0].find(c.logged), std::string::npos) << caseLog.lines()[0];
        EXPECT_NE(caseLog.lines()[0].find("will not be saved"), std::string::npos) << caseLog.lines()[0];
        store.setInt("a", 1);
        EXPECT_EQ(store.getInt("a"), 1);
    }
    // The store sets regular files it opens to 0600, so a followed link would show up as a changed
    // mode even if the bytes stayed the same.
    EXPECT_EQ(modeOf(victim), 0644);
    EXPECT_EQ(test::readBytes(victim), "keep me");
    EXPECT_EQ(modeOf(fifo), 0644);
    EXPECT_EQ(modeOf(outside), -1);
    // No main file may appear, so the -wal has to be examined before the database is created.
    EXPECT_EQ(modeOf(dir.file("walled.sqlite3")), -1);
}

TEST_F(SqlitePrefsStoreTest, NaNIsRefusedAndThePreviousValueKept) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    {
        auto store = open();
        store->setFloat("gamma", 1.5f);
        // SQLite stores a NaN as NULL, so it could not come back as a float. The store has to
        // refuse it before the old value is lost.
        store->setFloat("gamma", nan);
        store->setFloat("fresh", nan);
        EXPECT_EQ(store->getFloat("gamma"), 1.5f);
        EXPECT_FALSE(store->hasKey("fresh"));
        // One for each refused call, whether the key already had a value or not.
        EXPECT_EQ(store->writeFailures(), 2u);
        ASSERT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(log.contains("'gamma'"));
        EXPECT_TRUE(log.contains("'fresh'"));
    }
    EXPECT_TRUE(sameEntries(open()->entries(), {entry("gamma", 1.5f)}));

    Log memLog;
    // An empty path gives a store without a file, where the refusal has to come from the store
    // itself because no database is involved.
    SqlitePrefsStore memoryOnly("", memLog);
    memoryOnly.setFloat("gamma", nan);
    EXPECT_FALSE(memoryOnly.hasKey("gamma"));
    EXPECT_EQ(memoryOnly.writeFailures(), 1u);
}

// Caps the size any file of this process may grow to, turning writes past it into EFBIG,
// which SQLite reports like a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Growing a file past the limit raises SIGXFSZ, which by default ends the process. With
        // the signal ignored, the write returns an error instead.
        oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit capped = old_;
        // Lowers the soft limit only. The hard limit stays as it was, so the destructor may raise
        // the soft one again without privileges.
        capped.rlim_cur = bytes;
        ok_ = ::setrlimit(RLIMIT_FSIZE, &capped) == 0;
    }
    // The limit goes back before the signal handler; in the other order, a write in between could
    // still end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        ::signal(SIGXFSZ, oldHandler_);
    }
    bool ok() const { return ok_; }

private:
    rlimit old_{};
    sighandler_t oldHandler_;
    bool ok_ = false;
};

TEST_F(SqlitePrefsStoreTest, FailedWritesKeepTheValuesThatAreOnDisk) {
    auto store = open();
    store->setInt("a", 1);
    store->setString("b", "x");
    store->setFloat("c", 2.0f);
    // Taken while writes still work; every failed change below has to leave the store equal to
    // this.
    const auto before = store->entries();
    struct stat wal;
    ASSERT_EQ(::stat((path + "-wal").c_str(), &wal), 0);

    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"overwrite", [&] { store->setInt("a", 5); }},
        {"change type", [&] { store->setString("a", "five"); }},
        {"new key", [&] { store->setString("new", "v"); }},
        {"big value", [&] { store->setString("b", std::string(50000, 'y')); }},
        {"delete", [&] { store->deleteKey("b"); }},
        {"delete all", [&] { store->deleteAll(); }},
    };
    {
        // Commits in WAL mode append to the -wal, so capping files at its present size makes the
        // next append fail.
        FileSizeLimit limit(static_cast<rlim_t>(wal.st_size));
        ASSERT_TRUE(limit.ok());
        for (std::size_t i = 0; i < changes.size(); ++i) {
            SCOPED_TRACE(changes[i].first);
            changes[i].second();
            // With i starting at 0, the first change must bring the count to 1 and the sixth to 6:
            // one failure and one log line per call, even for a delete.
            EXPECT_EQ(store->writeFailures(), i + 1);
            EXPECT_EQ(log.lines().size(), i + 1);
            // The store's own view must not run ahead of the file: after a failed overwrite of
            // "a", it still has to read 1 and not 5.
            EXPECT_TRUE(sameEntries(store->entries(), before));
        }
    }
    EXPECT_TRUE(sameEntries(open()->entries(), before));  // what is on disk is what was cached

    store->setInt("a", 6);  // the store recovers once writes succeed again
    EXPECT_EQ(store->writeFailures(), changes.size());
    EXPECT_EQ(open()->getInt("a"), 6);
}

// Rows this build never writes (say, from a hand edit) are skipped at open, not fatal.
TEST_F(SqlitePrefsStoreTest, UnreadableRowsAreSkippedAndDeleteAllRemovesThem) {
    open()->setInt("good", 1);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The columns are key, type name and value. 1099511627776 is 2 to the 40th, too big for an
    // int; the double 0.1 has no exact float equal; 1e300 is beyond FLT_MAX. Each value therefore
    // contradicts its type name.
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('huge', 'int', 1099511627776);"
                           "INSERT INTO prefs VALUES ('double', 'float', 0.1);"
                           "INSERT INTO prefs VALUES ('far', 'float', 1e300);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);

    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(sameEntries(store->entries(), {entry("good", 1)}));
        ASSERT_EQ(log.lines().size(), 1u);
        // One line covers all three rows, so a file with many such rows does not flood the log.
        EXPECT_NE(log.lines()[0].find("ignored 3"), std::string::npos) << log.lines()[0];
        store->deleteAll();
    }
    // After the close only the main file remains, so the odd rows did not cause it to be moved
    // aside as corrupt.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"prefs.sqlite3"});
    // Asked of the file directly, because entries() leaves such rows out and could not show
    // whether they were deleted.
    EXPECT_EQ(storageClassOf(path, "huge"), "");
    // Empties the list of new lines, so the check below sees only what the next open logs. No line
    // then means no odd rows are left.
    log.takeNew();
    open();
    EXPECT_EQ(log.takeNew().size(), 0u);
}

class EnvGuard {
public:
    // Saves both variables on construction. The destructor restores them even when a failed ASSERT
    // leaves the test early.
    EnvGuard() : xdg_(get("XDG_DATA_HOME")), home_(get("HOME")) {}
    ~EnvGuard() {
        put("XDG_DATA_HOME", xdg_);
        put("HOME", home_);
    }
    static void put(const char* name, const std::optional<std::string>& v) {
        // Keeps unset and empty apart: nullopt removes the variable, while "" sets it to an empty
        // string.
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    }

private:
    static std::optional<std::string> get(const char* name) {
        const char* v = std::getenv(name);
        // Copies the text, since a later setenv or unsetenv may invalidate the pointer that getenv
        // returned.
        return v ? std::optional<std::string>(v) : std::nullopt;
    }
    std::optional<std::string> xdg_, home_;
};

TEST(SqlitePrefsStoreDefaultPath, FollowsXdgDataHomeThenHome) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg, home;
        std::string expected;
    };
    // Expected whenever XDG_DATA_HOME is unset, empty or does not begin with a slash, which
    // includes "~/data" because the tilde is not expanded.
    const std::string fromHome = "/users/player/.local/share/routefire/prefs.sqlite3";
    const std::vector<Case> cases = {
        {"xdg absolute", "/data/xdg", "/users/player", "/data/xdg/routefire/prefs.sqlite3"},
        {"xdg trailing slash", "/data/xdg/", "/users/player", "/data/xdg/routefire/prefs.sqlite3"},
        {"xdg unset", std::nullopt, "/users/player", fromHome},
        {"xdg empty", "", "/users/player", fromHome},
        {"xdg relative", "data/xdg", "/users/player", fromHome},
        {"xdg tilde", "~/data", "/users/player", fromHome},
    };
    EnvGuard guard;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both variables are set in every case, so nothing carries over from the one before.
        EnvGuard::put("XDG_DATA_HOME", c.xdg);
        EnvGuard::put("HOME", c.home);
        EXPECT_EQ(SqlitePrefsStore::defaultPath(), c.expected);
    }

    // Without a usable HOME the account's home directory is used.
    const passwd* pw = ::getpwuid(::getuid());
    ASSERT_NE(pw, nullptr);
    const std::string account = std::string(pw->pw_dir) + "/.local/share/routefire/prefs.sqlite3";
    // HOME unset, empty and relative must all lead to the directory in the user's passwd entry.
    for (const std::optional<std::string>& home : {std::optional<std::string>(), std::optional<std::string>(""),
                                                    std::optional<std::string>("relative")}) {
        // Has to be unset here, because an absolute XDG_DATA_HOME would win and HOME would not be
        // looked at.
        EnvGuard::put("XDG_DATA_HOME", std::nullopt);
        EnvGuard::put("HOME", home);
        EXPECT_EQ(SqlitePrefsStore::defaultPath(), account) << "HOME=" << home.value_or("(unset)");
    }
}

TEST(SqlitePrefsStoreDefaultPath, OpeningItCreatesPrivateDirectories) {
    StorageDir dir;
    EnvGuard guard;
    // Names a directory that does not exist yet, so opening has to create both it and the
    // routefire directory inside it.
    EnvGuard::put("XDG_DATA_HOME", dir.file("xdg"));
    const std::string p = SqlitePrefsStore::defaultPath();
    ASSERT_EQ(p, dir.file("xdg/routefire/prefs.sqlite3"));
    Log log;
    {
        SqlitePrefsStore store(p, log);
        EXPECT_TRUE(store.persistent());
        store.setInt("k", 7);
    }
    EXPECT_EQ(modeOf(dir.file("xdg")), 0700);
    EXPECT_EQ(modeOf(dir.file("xdg/routefire")), 0700);
    EXPECT_EQ(modeOf(p), 0600);
    EXPECT_EQ(SqlitePrefsStore(p, log).getInt("k"), 7);
}

}  // namespace
}  // namespace rf
