// A store killed at any moment keeps every change whose call had returned, and its file opens
// cleanly afterwards.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>

#include "platform/storage/sqlite_prefs_store.hpp"
#include "platform/storage/storage_test_util.hpp"

namespace rf {
namespace {

using test::sameEntries;
using test::StorageDir;

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Change number `i` of a round: a pure function, so the parent can replay what the child did.
void applyChange(PrefsStore& s, std::uint64_t roundSeed, std::uint64_t i) {
    const std::uint64_t h = mix(roundSeed ^ mix(i));
    const std::string key = "key " + std::to_string((h >> 8) % 24);
    const int value = static_cast<int>((h >> 20) & 0xffffff) ^ static_cast<int>(i);
    const auto pick = h % 100;
    if (pick < 30)
        s.setInt(key, value);
    else if (pick < 50)
        s.setFloat(key, static_cast<float>(value) * 0.125f);
    else if (pick < 70)
        s.setString(key, std::string(static_cast<std::size_t>(value % 300), static_cast<char>('a' + value % 26)));
    else if (pick < 98)
        s.deleteKey(key);
    else
        s.deleteAll();
}

// Child: applies changes forever, writing one byte to `fd` after each call returns.
[[noreturn]] void runChild(const std::string& path, std::uint64_t roundSeed, int fd) {
    Log log;
    SqlitePrefsStore store(path, log);
    if (!store.persistent() || !log.lines().empty()) ::_exit(3);
    const char done = 1;
    for (std::uint64_t i = 0;; ++i) {
        applyChange(store, roundSeed, i);
        if (store.writeFailures() != 0) ::_exit(4);
        while (::write(fd, &done, 1) != 1)
            if (errno != EINTR) ::_exit(5);
    }
}

TEST(CrashSafety, EveryReportedChangeSurvivesSigkill) {
    StorageDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    std::mt19937_64 rng(0x5eed);
    MemoryPrefsStore model;  // what the file must hold after the changes reported so far
    constexpr int kRounds = 40;
    std::uint64_t totalChanges = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every tenth round starts from no file and is killed early, to hit file creation.
        const bool fromScratch = round % 10 == 0;
        if (fromScratch) {
            for (const char* sib : {"", "-wal", "-shm"}) ::unlink((path + sib).c_str());
            model.deleteAll();
        }
        const std::uint64_t roundSeed = rng();
        const auto delayUs = static_cast<useconds_t>(fromScratch ? rng() % 3000 : 2000 + rng() % 40000);

        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            runChild(path, roundSeed, fds[1]);
        }
        ::close(fds[1]);
        ::usleep(delayUs);
        ::kill(pid, SIGKILL);

        // The pipe holds one byte per returned call; EOF comes once the child is gone.
        std::uint64_t reported = 0;
        char buf[4096];
        for (;;) {
            ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n > 0) reported += static_cast<std::uint64_t>(n);
            else if (n == 0 || errno != EINTR) break;
        }
        ::close(fds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child stopped by itself, status " << status;
        totalChanges += reported;

        for (std::uint64_t i = 0; i < reported; ++i) applyChange(model, roundSeed, i);
        // The one change in flight at the kill may or may not have committed; nothing else may differ.
        MemoryPrefsStore withInFlight = model;
        applyChange(withInFlight, roundSeed, reported);

        Log log;
        SqlitePrefsStore store(path, log);
        ASSERT_TRUE(store.persistent());
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        for (const auto& name : dir.names())
            ASSERT_EQ(name.find(".corrupt-"), std::string::npos) << name;

        const auto onDisk = store.entries();
        if (sameEntries(onDisk, withInFlight.entries()))
            model = withInFlight;
        else
            ASSERT_TRUE(sameEntries(onDisk, model.entries())) << "after " << reported << " reported changes";
    }
    EXPECT_GT(totalChanges, static_cast<std::uint64_t>(kRounds));  // the kills did land mid-run
}

}  // namespace
}  // namespace rf
