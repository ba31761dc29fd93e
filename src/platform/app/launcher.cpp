/*
 * Starts a program directly from an argument vector and turns its wait status into a single number
 * for the caller.
 */
#include "platform/app/launcher.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace rf::detail {

Launch launchProgram(const std::string& program, const std::vector<std::string>& args) {
    Launch out;
    std::vector<std::string> storage;
    storage.reserve(args.size() + 1);
    storage.push_back(program);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers refer into `storage`, which must not grow or change until the spawn call
    // returns.
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        out.error = std::strerror(rc);
        return out;
    }
    out.pid = pid;
    return out;
}

int reapProgram(pid_t pid, bool block) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    // Zero comes back only with WNOHANG, while the child still runs.
    if (r == 0) return -1;
    if (r < 0) return 127;  // already collected or never ours: report it as failed
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by signal 9 gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 127;
}

}  // namespace rf::detail
