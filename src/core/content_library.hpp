#pragma once
// ContentLibrary: the shipped content under one directory.
//   scenes/NAME.scene.json        scenes, loaded by name
//   resources/PATH.prefab.json    prefabs (SpawnTemplates), by resource path
//   assets.json                   the asset manifest
//   settings.json                 built-in settings (read by the app package)
// Loading is strict: every error names the file and the JSON path, and nothing of a file
// with errors is instantiated. Parsing is safe on any thread.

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

class ContentLibrary {
public:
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
    // Reads a whole file; false when it cannot be read.
    static bool readFile(const std::string& path, std::string& out);

    // Validates every file under the directory; one message per error.
    std::vector<std::string> checkAll();
    // Adds the check of another JSON file kind (path relative to the directory, e.g. "settings.json").
    void addChecker(std::string relativeFile, std::function<void(const nlohmann::json&, LoadContext&)> check);

    // Relative file name of a scene or prefab, for messages ("scenes/Demo.scene.json").
    static std::string sceneFile(std::string_view name);
    static std::string prefabFile(std::string_view resourcePath);

private:
    // `chain`: the prefabs being parsed around this one, to catch a prefab including itself.
    std::shared_ptr<const PrefabDesc> loadPrefab(std::string_view resourcePath, std::vector<std::string>& errors,
                                                 std::vector<std::string> chain = {});
    bool parseFileInto(const std::string& file, const char* kind, FileDesc& desc, bool prefab,
                       std::vector<std::string> chain, std::vector<std::string>& errors,
                       const std::function<void(float)>& progress);
    void ensureManifest();

    std::string dir_;
    const TypeRegistry& types_;
    Log* log_;
    AssetLibrary assets_;
    std::mutex mutex_;
    std::once_flag manifestOnce_;
    std::vector<std::string> manifestErrors_;
    std::map<std::string, std::shared_ptr<const PrefabDesc>, std::less<>> prefabs_;
    std::map<std::string, std::function<void(const nlohmann::json&, LoadContext&)>> checkers_;

    friend class ContentParser;
};

}  // namespace rf
