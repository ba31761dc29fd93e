// Log: the bounded memory copy, takeNew, and the log file's safety and rotation.

#include "core/log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.hpp"

namespace rf {
namespace {

// Lines come back without their newline. A file that cannot be opened gives an empty list, so
// callers see a missing file as a failed comparison.
std::vector<std::string> fileLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Uses lstat, so a symbolic link reports its own mode and not its target's. The mask drops the
// file type bits; -1 for a missing path equals no real mode.
int modeOf(const std::string& path) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -1;
    return static_cast<int>(st.st_mode & 07777);
}

TEST(Log, KeepsOnlyTheNewestLinesAndTakeNewCountsTheDropped) {
    Log log;
    const std::size_t extra = 500;
    for (std::size_t i = 0; i < Log::kKeepLines + extra; ++i) log.write("line " + std::to_string(i));
    EXPECT_EQ(log.lines().size(), Log::kKeepLines);
    EXPECT_EQ(log.lines().front(), "line " + std::to_string(extra));
    EXPECT_EQ(log.written(), Log::kKeepLines + extra);

    std::size_t dropped = 0;
    auto first = log.takeNew(&dropped);
    EXPECT_EQ(dropped, extra);
    ASSERT_EQ(first.size(), Log::kKeepLines);
    EXPECT_EQ(first.back(), "line " + std::to_string(Log::kKeepLines + extra - 1));

    // dropped still holds 500 from the call above, so the zero below shows that an empty take
    // resets it too.
    EXPECT_TRUE(log.takeNew(&dropped).empty());
    EXPECT_EQ(dropped, 0u);

    log.write("a");
    // The trailing newline is not part of the stored line: the take below expects plain "b".
    log.write("b\n");
    EXPECT_EQ(log.takeNew(&dropped), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dropped, 0u);

    // Lines written and dropped between two reads are counted, not lost silently.
    for (std::size_t i = 0; i < Log::kKeepLines + 7; ++i) log.write("x");
    EXPECT_EQ(log.takeNew(&dropped).size(), Log::kKeepLines);
    // "a" and "b" were pushed out as well, but they had already been taken; only the seven unread
    // lines count.
    EXPECT_EQ(dropped, 7u);
}

TEST(Log, LongLinesAreBoundedByBytesToo) {
    Log log;
    // Ten lines of a third of the byte limit come to over three times that limit, so old ones must
    // go.
    const std::string big(Log::kKeepBytes / 3, 'z');
    for (int i = 0; i < 10; ++i) log.write(big);
    std::size_t bytes = 0;
    for (const auto& l : log.lines()) bytes += l.size();
    EXPECT_LE(bytes, Log::kKeepBytes);
    EXPECT_GE(log.lines().size(), 1u);
    log.write("tail");
    EXPECT_EQ(log.lines().back(), "tail");
}

TEST(Log, TheFileIsCreatedPrivateAndAnOlderOneMadePrivate) {
    test::TempDir dir;
    // The process mask is cleared so that it cannot hide a file created with wider permissions,
    // then put back after the block.
    const mode_t old = ::umask(0);
    {
        Log log;
        // Written before there is a file; openFile has to carry the lines already kept into it.
        log.write("early");
        std::string why;
        ASSERT_TRUE(log.openFile(dir.file("fresh.log"), why)) << why;
        log.write("later");
    }
    ::umask(old);
    EXPECT_EQ(modeOf(dir.file("fresh.log")), 0600);
    EXPECT_EQ(fileLines(dir.file("fresh.log")), (std::vector<std::string>{"early", "later"}));

    const std::string existing = dir.write("open.log", "before\n");
    ::chmod(existing.c_str(), 0644);
    Log log;
    std::string why;
    ASSERT_TRUE(log.openFile(existing, why)) << why;
    log.write("after");
    EXPECT_EQ(modeOf(existing), 0600);
    // This Log is still open while the file is read, so each line must have reached the file when
    // write returns. The old content stays in front.
    EXPECT_EQ(fileLines(existing), (std::vector<std::string>{"before", "after"}));
}

TEST(Log, LinksAndNonRegularFilesAreRefusedUntouched) {
    test::TempDir dir;
    const std::string victim = dir.write("victim.txt", "keep\n");
    ::chmod(victim.c_str(), 0644);
    // Nothing reads from this pipe, so a plain blocking open for writing would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0644), 0);
    ASSERT_EQ(::symlink(victim.c_str(), dir.file("to-text.log").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("nowhere/x.log").c_str(), dir.file("dangling.log").c_str()), 0);
    ASSERT_EQ(::symlink(dir.file("pipe").c_str(), dir.file("to-fifo.log").c_str()), 0);
    ASSERT_EQ(::mkdir(dir.file("adir").c_str(), 0700), 0);
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"to-text.log", "symbolic link"},
        {"dangling.log", "symbolic link"},
        {"to-fifo.log", "symbolic link"},
        {"pipe", "not a regular file"},
        {"adir", ""},
    };
    for (const auto& [name, why] : cases) {
        SCOPED_TRACE(name);
        Log log;
        std::string reason;
        EXPECT_FALSE(log.openFile(dir.file(name), reason));
        EXPECT_NE(reason.find(why), std::string::npos) << reason;
        EXPECT_FALSE(reason.empty());
        // A refused file must not disable the copy in memory.
        log.write("still kept");
        EXPECT_EQ(log.lines().back(), "still kept");
    }
    // Tightening permissions through the link would have turned 0644 into 0600 here.
    EXPECT_EQ(modeOf(victim), 0644);
    EXPECT_EQ(fileLines(victim), std::vector<std::string>{"keep"});
    EXPECT_EQ(modeOf(dir.file("pipe")), 0644);
    // The dangling link points into this directory, so its absence shows that nothing was created
    // through the link.
    EXPECT_FALSE(std::filesystem::exists(dir.file("nowhere")));
}

TEST(Log, TheFileRotatesWhileRunningAndAtOpen) {
    test::TempDir dir;
    const std::string path = dir.file("run.log");
    const std::uintmax_t limit = 1000;
    {
        Log log;
        std::string why;
        ASSERT_TRUE(log.openFile(path, why, limit)) << why;
        // Each line takes 47 or 48 bytes with its newline, about 4800 in total against a limit of
        // 1000, so several rotations happen.
        for (int i = 0; i < 100; ++i) log.write("line " + std::to_string(i) + std::string(40, '.'));
    }
    ASSERT_TRUE(std::filesystem::exists(path + ".1"));
    // The allowance of 64 covers one whole line written past the limit.
    EXPECT_LE(std::filesystem::file_size(path), limit + 64);
    EXPECT_LE(std::filesystem::file_size(path + ".1"), limit + 64);
    EXPECT_EQ(modeOf(path), 0600);
    // The newest line is in the current file; the two files hold consecutive lines.
    const auto current = fileLines(path);
    const auto previous = fileLines(path + ".1");
    ASSERT_FALSE(current.empty());
    ASSERT_FALSE(previous.empty());
    EXPECT_EQ(current.back().rfind("line 99", 0), 0u);
    const int lastOfPrevious = std::stoi(previous.back().substr(5));
    EXPECT_EQ(current.front().rfind("line " + std::to_string(lastOfPrevious + 1), 0), 0u);

    // A file already past the size is rotated when it is opened.
    std::ofstream(path, std::ios::trunc) << std::string(limit + 10, 'o') << '\n';
    Log log;
    std::string why;
    ASSERT_TRUE(log.openFile(path, why, limit)) << why;
    log.write("fresh");
    EXPECT_EQ(fileLines(path), std::vector<std::string>{"fresh"});
    // The 1010 letters and their newline moved over whole, replacing the ".1" file left by the
    // earlier rotations.
    EXPECT_EQ(std::filesystem::file_size(path + ".1"), limit + 11);
}

}  // namespace
}  // namespace rf
