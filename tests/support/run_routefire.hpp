#pragma once
// Runs the routefire command line in-process, as `routefire ARGS...` typed at a shell, with
// `input` as its standard input; what it printed and its exit status come back.

#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"

namespace rf::test {

struct Outcome {
    int status;
    std::string out;
    std::string err;
};

inline Outcome routefire(std::vector<std::string> args, const std::string& input = "") {
    args.insert(args.begin(), "routefire");
    std::vector<const char*> argv;
    for (const auto& a : args) argv.push_back(a.c_str());
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = rf::app::runCommandLine(static_cast<int>(argv.size()), argv.data(), in, out, err);
    return {status, out.str(), err.str()};
}

}  // namespace rf::test
