// Runs the routefire program as a user would: the shipped demo script and a failing script.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "routefire-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the program with `args` from the source tree's root, as scripts/run.sh does.
    Outcome routefire(const std::vector<std::string>& args) const {
        std::vector<std::string> full{ROUTEFIRE_BINARY};
        full.insert(full.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : full) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const std::string root = fs::path(ROUTEFIRE_CONTENT_DIR).parent_path().string();
        posix_spawn_file_actions_addchdir_np(&actions, root.c_str());
        pid_t pid = 0;
        Outcome o;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
            int wstatus = 0;
            ::waitpid(pid, &wstatus, 0);
            o.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        o.out = slurp(out);
        o.err = slurp(err);
        return o;
    }
    // The last `n` lines of `text`.
    static std::vector<std::string> lastLines(const std::string& text, std::size_t n) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        if (lines.size() > n) lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(n));
        return lines;
    }
    std::string prefs() const { return (dir / "prefs.sqlite3").string(); }

    fs::path dir;
};

TEST_F(ProgramTest, TheDemoScriptRunsCleanlyAndItsScorePersists) {
    const Outcome first = routefire({"exec", "content/scripts/demo.rfc", "--prefs", prefs()});
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    // The script ends with the prefs the DemoScore keeps: runs, then the best score.
    EXPECT_EQ(lastLines(first.out, 2), (std::vector<std::string>{"int 1", "int 25"})) << first.out;
    const Outcome second = routefire({"exec", "content/scripts/demo.rfc", "--prefs", prefs()});
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.err, "");
    EXPECT_EQ(lastLines(second.out, 2), (std::vector<std::string>{"int 2", "int 25"})) << second.out;
    EXPECT_TRUE(fs::exists(dir / "routefire.log"));
}

TEST_F(ProgramTest, AFailingScriptStopsAtItsLineAndExitsOne) {
    const fs::path script = dir / "failing.rfc";
    std::ofstream(script) << "# fails on line 3\nload Demo\nget /Lamp Blinker nope\necho never\n";
    const Outcome o = routefire({"exec", script.string(), "--prefs", prefs()});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(o.out, "");
    EXPECT_EQ(o.err, "error: 3: Blinker has no field \"nope\"\n");
}

// Ctrl-C in `routefire console` stops the running line and the session reads on. Interrupts
// keep coming until the last line has run: one that lands between lines stops nothing, one that
// lands in a line stops it, so the outcome does not depend on the machine's speed. Standard
// input stays open meanwhile, so no interrupt can arrive after the session has ended.
TEST_F(ProgramTest, CtrlCInTheConsoleStopsTheRunningLineAndTheSessionGoesOn) {
    std::vector<std::string> full{ROUTEFIRE_BINARY, "console", "--prefs", prefs()};
    std::vector<char*> argv;
    for (auto& a : full) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int input[2];
    ASSERT_EQ(::pipe(input), 0);
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, input[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    std::string script = "echo ready\n";  // the handler is in place once this is printed
    for (int i = 0; i < 30; ++i) script += "frames 100000\n";
    script += "echo after\n";
    ASSERT_EQ(::write(input[1], script.data(), script.size()), static_cast<ssize_t>(script.size()));
    int wstatus = 0;
    bool ready = false;
    while (::waitpid(pid, &wstatus, WNOHANG) == 0) {
        const std::string printed = slurp(out);
        if (printed.find("after\n") != std::string::npos) {
            ::close(input[1]);  // the session ends at the end of its input
            ASSERT_EQ(::waitpid(pid, &wstatus, 0), pid);
            break;
        }
        ready = ready || printed.rfind("ready\n", 0) == 0;
        if (ready) ::kill(pid, SIGINT);
        ::usleep(20000);
    }
    ASSERT_TRUE(WIFEXITED(wstatus)) << "ended by signal " << (WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0);
    EXPECT_EQ(WEXITSTATUS(wstatus), 1);
    EXPECT_EQ(slurp(out), "ready\nafter\n");
    EXPECT_NE(slurp(err).find(": interrupted after "), std::string::npos) << slurp(err);
}

}  // namespace
