#pragma once
// ContentParser: turns one scene or prefab file's JSON into checked descriptions. Internal to
// core: callers go through ContentLibrary.

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/content_desc.hpp"
#include "core/field_codec.hpp"
#include "core/name_index.hpp"

namespace rf {

class ContentLibrary;

// The prefabs parsed during one scene or prefab load, by resource path: the parsed prefab, or
// null and the errors it had. A prefab placed many times (or through many others) is parsed once.
struct PrefabMemo {
    struct Entry {
        std::shared_ptr<const PrefabDesc> desc;
        std::vector<std::string> errors;
    };
    std::map<std::string, Entry, std::less<>> entries;
};

// Parses one file; errors name the file and the JSON path.
class ContentParser {
public:
    ContentParser(ContentLibrary& lib, std::string file, std::vector<std::string> chain, PrefabMemo& memo)
        : lib_(lib), file_(std::move(file)), chain_(std::move(chain)), memo_(memo), ctx_(file_) {}

    // The objects of a scene read one at a time while its file is read (see JsonStream): each
    // parsed as parseFile would parse it, errors kept apart until parseFile takes them.
    struct Streamed {
        std::unique_ptr<ContentParser> parser;
        FileDesc part;  // the roots and the object count so far
    };
    // Parses `element`, the scene's object at /objects/`index`, into `into` (streamed or not).
    void parseSceneObject(const nlohmann::json& element, std::size_t index, FileDesc& into);

    // `streamed`: the scene's objects as already parsed from the stream; their places in
    // `root` hold nulls.
    bool parseFile(const nlohmann::json& root, FileDesc& out, bool prefab, const std::function<void(float)>& progress,
                   Streamed* streamed = nullptr);
    std::vector<std::string> errors() const { return ctx_.errors(); }

private:
    std::unique_ptr<ObjectDesc> parseObject(const nlohmann::json& j, FileDesc& file);
    void parseTransform(const nlohmann::json& j, ObjectDesc& d);
    void parseComponents(const nlohmann::json& j, ObjectDesc& d);
    void parseInstance(const nlohmann::json& j, ObjectDesc& d);
    void collectIds(const ObjectDesc& d, DescScope& scope);
    void validate(const ObjectDesc& d, const DescScope& scope, std::size_t& done, std::size_t total,
                  const std::function<void(float)>& progress);
    void validateFields(const TypeInfo& type, const nlohmann::json& fields, const DescScope& scope,
                        const std::string& jsonPath);

    ContentLibrary& lib_;
    std::string file_;
    std::vector<std::string> chain_;  // prefabs being parsed around this one
    PrefabMemo& memo_;
    LoadContext ctx_;
    NameIndex<ObjectDesc> names_;  // the file's and its prefabs' sibling lists, for references
};

}  // namespace rf
