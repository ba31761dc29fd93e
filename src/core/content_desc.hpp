#pragma once
// Parsed content: the description of objects that a scene or prefab file holds, checked
// and ready to instantiate. Parsing needs no World, so scenes can parse off the main thread.

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "core/math.hpp"

namespace rf {

struct TypeInfo;
struct ObjectDesc;

// One file's naming scope: references inside the file resolve against it.
struct DescScope {
    std::string file;
    std::vector<const ObjectDesc*> roots;
    std::map<std::string, const ObjectDesc*> ids;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    bool enabled = true;
    nlohmann::json fields;  // the "fields" object as written; null when the file gives none
    std::size_t index = 0;  // its place in its object's "components" (see jsonPathOf)
};

struct PrefabDesc;

// Changes a prefab instance makes to one object of the prefab.
struct OverrideDesc {
    std::string path;  // relative to the prefab root; "" is the root
    std::optional<std::string> name;
    std::optional<bool> active;
    const TypeInfo* componentType = nullptr;  // with fields
    nlohmann::json fields = nlohmann::json::object();
    std::string jsonPath;
};

struct ObjectDesc {
    std::string id;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    std::vector<ComponentDesc> components;
    std::vector<std::unique_ptr<ObjectDesc>> children;
    std::string jsonPath;
    // A prefab instance: the prefab, and the overrides applied over it.
    std::shared_ptr<const PrefabDesc> prefab;
    bool hasTransform = false;  // instances keep the prefab root's pose unless given one
    std::vector<OverrideDesc> overrides;
};

// Where component `c` of `o` stands in its file; made only for a message, not kept per component.
inline std::string jsonPathOf(const ObjectDesc& o, const ComponentDesc& c) {
    return o.jsonPath + "/components/" + std::to_string(c.index);
}

// A whole file: a scene (several roots) or a prefab (one root).
struct FileDesc {
    std::shared_ptr<DescScope> scope;
    std::vector<std::unique_ptr<ObjectDesc>> roots;
    std::size_t objectCount = 0;
};

struct PrefabDesc : FileDesc {
    std::string resourcePath;  // "PrefabUI/PausePanel"
    const ObjectDesc& root() const { return *roots.front(); }
};

struct SceneDesc : FileDesc {
    std::string name;
};

}  // namespace rf
