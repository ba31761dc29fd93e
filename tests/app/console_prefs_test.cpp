// The console's prefs commands over the World's PrefsStore.

#include <gtest/gtest.h>

#include <sstream>

#include "app_test_util.hpp"
#include "probe.hpp"

using namespace rf;
using namespace rf::test;

namespace {

using PrefsCommands = ConsoleFixture;

// Runs the prefs commands as console lines and checks both the printed text and the PrefsStore
// behind them. The fixture's tests cover typed values, replacing, deleting and dumping. The last
// test builds its own World over a store that ignores writes, to show that set and delete report a
// change that did not take.
TEST_F(PrefsCommands, SetStoresTheTypedValueAndGetPrintsIt) {
    struct Case {
        const char* set;
        const char* key;
        PrefValue stored;
        const char* printed;
    };
    // set takes the key as one word, so a key with a blank needs quotes there. A string value is
    // the raw rest of the line: its quotes are kept, a trailing comment is dropped, and no text at
    // all stores an empty string. A whole float prints as "2" but keeps its type.
    const Case cases[] = {
        {"prefs set TotalCoins int 250", "TotalCoins", PrefValue{250}, "int 250"},
        {"prefs set Debt int -3", "Debt", PrefValue{-3}, "int -3"},
        {"prefs set Sensitivity float 0.9", "Sensitivity", PrefValue{0.9f}, "float 0.9"},
        {"prefs set Whole float 2", "Whole", PrefValue{2.0f}, "float 2"},
        {"prefs set CurrentUnLockedMission string Survival Mission", "CurrentUnLockedMission",
         PrefValue{std::string("Survival Mission")}, "string Survival Mission"},
        {"prefs set \"Tutorial Panel\" string Set  # seen", "Tutorial Panel", PrefValue{std::string("Set")},
         "string Set"},
        {"prefs set Quoted string \"kept as written\"", "Quoted", PrefValue{std::string("\"kept as written\"")},
         "string \"kept as written\""},
        {"prefs set Marker string", "Marker", PrefValue{std::string()}, "string "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(run(c.set).ok) << c.set;
        EXPECT_EQ(prefs.find(c.key), std::optional<PrefValue>(c.stored)) << c.set;
        // The key goes in unquoted, so the "Tutorial Panel" row also shows that get reads the rest
        // of the line as its key.
        EXPECT_EQ(query(std::string("prefs get ") + c.key), std::string(c.printed) + "\n") << c.set;
    }
}

TEST_F(PrefsCommands, AKeyHoldsOneTypeAtATime) {
    ASSERT_TRUE(run("prefs set music int 1").ok);
    ASSERT_TRUE(run("prefs set music string off").ok);
    EXPECT_EQ(query("prefs get music"), "string off\n");
    // The -1 is the fallback: asking for an int where a string is stored returns it, so the
    // earlier 1 is really gone.
    EXPECT_EQ(prefs.getInt("music", -1), -1);
}

TEST_F(PrefsCommands, DeleteRemovesOnlyThatKeyAndToleratesMissingOnes) {
    prefs.setInt("a", 1);
    prefs.setInt("a b", 2);
    // If delete took only the first word as its key, "a" would vanish and "a b" would stay.
    ASSERT_TRUE(run("prefs delete a b").ok);
    EXPECT_EQ(query("prefs get a b"), "missing\n");
    EXPECT_EQ(query("prefs get a"), "int 1\n");
    EXPECT_TRUE(run("prefs delete never-there").ok);
}

TEST_F(PrefsCommands, DumpListsEveryKeySortedByKey) {
    EXPECT_EQ(query("prefs dump"), "");
    for (const char* line : {"prefs set sound int 0", "prefs set Sensitivity float 1.25", "prefs set _Equiped string AK 47",
                             "prefs set TotalXP int 12"})
        ASSERT_TRUE(run(line).ok) << line;
    // Sorting is by character code, which puts capitals before the underscore and the underscore
    // before small letters.
    EXPECT_EQ(query("prefs dump"),
              "Sensitivity float 1.25\nTotalXP int 12\n_Equiped string AK 47\nsound int 0\n");
}

// A store whose writes never take, as a full disk leaves the SQLite store.
class RefusingStore final : public PrefsStore {
public:
    std::optional<PrefValue> find(std::string_view key) const override { return mem_.find(key); }
    // Returns nothing and throws nothing, so a caller can notice the lost write only by looking at
    // the store afterwards.
    void set(std::string_view, PrefValue) override {}
    void deleteKey(std::string_view) override {}
    void deleteAll() override {}
    std::vector<PrefEntry> entries() const override { return mem_.entries(); }
    MemoryPrefsStore mem_;
};

TEST(PrefsCommandsOnAFailingStore, ReportTheRefusedChange) {
    registerProbeTypes();
    RefusingStore store;
    // Goes straight to mem_, since set on the store itself would be dropped. The key has to exist,
    // because deleting a missing key succeeds.
    store.mem_.setInt("kept", 1);
    WorldOptions options;
    options.prefs = &store;
    World world(options);
    app::Console console(world);
    app::installConsoleCommands(console);
    std::ostringstream out, err;
    // The 3 and 4 passed as line numbers are free choices that must reappear in the error text.
    EXPECT_FALSE(console.execute("prefs set fresh int 5", 3, out, err));
    EXPECT_FALSE(console.execute("prefs delete kept", 4, out, err));
    EXPECT_EQ(err.str(),
              "error: 3: the preferences store refused \"fresh\" (see the log)\n"
              "error: 4: the preferences store kept \"kept\" (see the log)\n");
}

}  // namespace
