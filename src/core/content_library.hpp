#pragma once
// ContentLibrary: the shipped content under one directory.
//   scenes/NAME.scene.json        scenes, loaded by name
//   resources/PATH.prefab.json    prefabs (SpawnTemplates), by resource path
//   assets.json                   the asset manifest
//   settings.json                 built-in settings (read by the app package)
// Loading is strict: every error names the file and the JSON path, and nothing of a file
// with errors is instantiated. Parsing is safe on any thread.
//
// Hostile files: only regular files are read (a FIFO or device is an error, never a wait), at
// most kMaxFileBytes each, and a file whose real path (links resolved) leaves the content
// directory is refused. Prefab instances nest at most kMaxPrefabDepth deep, and each prefab is
// parsed once per scene or prefab load however often it is placed.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/assets.hpp"
#include "core/content_desc.hpp"

namespace rf {

class Log;
class TypeRegistry;

struct PrefabMemo;

class ContentLibrary {
public:
    // Largest file read (bigger ones are an error of the file).
    static constexpr std::uintmax_t kMaxFileBytes = 16u << 20;
    // Prefab instances inside prefab instances, at most.
    static constexpr std::size_t kMaxPrefabDepth = 16;

    // `log` receives one line per failed prefab lookup at run time (may be nullptr).
    ContentLibrary(std::string contentDir, const TypeRegistry& types, Log* log);

    const std::string& dir() const { return dir_; }
    const TypeRegistry& types() const { return types_; }
    // The assets of the manifest (read on first use).
    AssetLibrary& assets() {
        ensureManifest();
        return assets_;
    }

    // True for names and resource paths that stay inside the content directory.
    static bool isSafeName(std::string_view name);

    bool sceneExists(std::string_view name) const;
    // Parses a scene; nullptr with `errors` filled when it fails. `progress` receives 0..1.
    std::shared_ptr<const SceneDesc> parseScene(std::string_view name, std::vector<std::string>& errors,
                                                const std::function<void(float)>& progress = {});

    bool prefabExists(std::string_view resourcePath) const;
    // The parsed prefab, cached; nullptr with `errors` filled when it fails.
    std::shared_ptr<const PrefabDesc> prefab(std::string_view resourcePath, std::vector<std::string>& errors);
    // Same, logging the errors.
    std::shared_ptr<const PrefabDesc> prefab(std::string_view resourcePath);

    // Parses JSON text with comments allowed; on a syntax error returns null json and adds an error.
    static nlohmann::json parseJson(const std::string& text, const std::string& file,
                                    std::vector<std::string>& errors);
    // Reads a whole regular file of at most kMaxFileBytes; false when it cannot be read (`why`,
    // when given, says why: missing, not a regular file, too large).
    static bool readFile(const std::string& path, std::string& out, std::string* why = nullptr);
    // Reads `relativeFile` under the content directory, refusing what readFile refuses and a
    // real path outside the directory. False with `why` set when it cannot be read.
    bool readContentFile(const std::string& relativeFile, std::string& out, std::string& why) const;

    // Scene and prefab files parsed so far (each prefab once per load, however often it is placed).
    std::size_t filesParsed() const { return filesParsed_; }

    // Validates every file under the directory; one message per error.
    std::vector<std::string> checkAll();
    // Adds the check of another JSON file kind (path relative to the directory, e.g. "settings.json").
    void addChecker(std::string relativeFile, std::function<void(const nlohmann::json&, LoadContext&)> check);

    // Relative file name of a scene or prefab, for messages ("scenes/Demo.scene.json").
    static std::string sceneFile(std::string_view name);
    static std::string prefabFile(std::string_view resourcePath);

private:
    // `chain`: the prefabs being parsed around this one, to catch a prefab including itself.
    // `memo`: the prefabs already parsed in this load.
    std::shared_ptr<const PrefabDesc> loadPrefab(std::string_view resourcePath, std::vector<std::string>& errors,
                                                 std::vector<std::string> chain, PrefabMemo& memo);
    bool parseFileInto(const std::string& file, const char* kind, FileDesc& desc, bool prefab,
                       std::vector<std::string> chain, std::vector<std::string>& errors,
                       const std::function<void(float)>& progress, PrefabMemo& memo);
    void ensureManifest();

    std::string dir_;
    const TypeRegistry& types_;
    Log* log_;
    AssetLibrary assets_;
    std::mutex mutex_;
    std::once_flag manifestOnce_;
    std::vector<std::string> manifestErrors_;
    std::atomic<std::size_t> filesParsed_{0};
    std::map<std::string, std::shared_ptr<const PrefabDesc>, std::less<>> prefabs_;
    std::map<std::string, std::function<void(const nlohmann::json&, LoadContext&)>> checkers_;

    friend class ContentParser;
};

}  // namespace rf
