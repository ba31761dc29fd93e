#pragma once
// What the fuzz targets share: a scratch directory for the files an input becomes, removed at
// exit, and a copy of the shipped content to load inputs against.

#include <filesystem>
#include <string>
#include <string_view>

namespace rf::fuzz {

// A fresh directory under the system temp dir, made once per process and removed at exit.
const std::filesystem::path& scratchDir();
// Writes `bytes` to `path` (creating directories), replacing what was there.
void writeFile(const std::filesystem::path& path, std::string_view bytes);
// A private copy of the shipped content (assets, settings, resources, scenes) under the scratch
// directory, made once; inputs are written into it as extra files.
const std::filesystem::path& contentCopy();
// True when ROUTEFIRE_FUZZ_VERBOSE is set: targets print what each input led to (for looking
// at one input by hand; fuzzing stays quiet).
bool verbose();

}  // namespace rf::fuzz
