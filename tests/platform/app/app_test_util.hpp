#pragma once
// Scratch directories and small file helpers for the app tests.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/temp_dir.hpp"

namespace rf::test {

// A scratch directory that can also hold executable scripts.
class ScratchDir : public TempDir {
public:
    // Writes an executable shell script.
    std::string script(const std::string& name, const std::string& body) const {
        write(name, "#!/bin/sh\n" + body + "\n");
        ::chmod(file(name).c_str(), 0700);
        return file(name);
    }
};

}  // namespace rf::test
