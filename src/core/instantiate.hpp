#pragma once
// Instantiator: turns parsed content into live objects. Objects are built first (registered
// but outside the world, so no hook runs), then field values and references are applied,
// then each built root enters the world and its components get OnCreate and OnActivate in
// hierarchy order.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/content_desc.hpp"
#include "core/field_codec.hpp"
#include "core/name_index.hpp"

namespace rf {

class World;
class SceneObject;
class Component;

class Instantiator {
public:
    explicit Instantiator(World& world) : world_(world) {}

    // Builds a prefab instance under `parent` (nullptr: a root); it enters at finish().
    SceneObject* buildPrefab(const PrefabDesc& prefab, SceneObject* parent);
    // Builds every root of a scene.
    void buildScene(const SceneDesc& scene);
    // Applies fields and references, then lets the built roots enter the world.
    void finish();

private:
    // The objects one file instance made, for its references.
    // Paths resolve through the descriptions (names as written in the files, before any
    // override renames), so a prefab's own references work in every instance.
    struct FileInstance {
        std::string file;
        std::vector<const ObjectDesc*> roots;
        // Which object each description made, sorted by description at the first lookup: a
        // level's worth of objects is recorded without a tree node each.
        mutable std::vector<std::pair<const ObjectDesc*, SceneObject*>> objects;
        mutable bool objectsSorted = true;
        void record(const ObjectDesc& d, SceneObject* o) {
            objects.emplace_back(&d, o);
            objectsSorted = false;
        }
        SceneObject* objectOf(const ObjectDesc& d) const;
        std::map<const ObjectDesc*, FileInstance*> nested;  // prefab instance node -> its objects
        std::map<std::string, SceneObject*> ids;
        mutable NameIndex<ObjectDesc> names;  // roots and children by name, for paths
        SceneObject* resolve(std::string_view absolutePath) const;
        SceneObject* walk(const ObjectDesc& node, std::string_view rest) const;
    };
    struct FieldJob {
        Component* component;
        const nlohmann::json* fields;
        FileInstance* scope;
        std::string jsonPath;  // of the component or override; the fields stand under it
    };
    SceneObject* buildObject(const ObjectDesc& d, SceneObject* parent, FileInstance& inst);
    SceneObject* buildInstance(const ObjectDesc& d, SceneObject* parent, FileInstance& outer);
    FileInstance& newInstance(const std::string& file);

    World& world_;
    std::vector<std::unique_ptr<FileInstance>> instances_;
    std::vector<FieldJob> jobs_;
    std::vector<SceneObject*> entering_;
};

// Reads field values for live objects: references resolve against the World's name paths.
class WorldLoadContext final : public LoadContext {
public:
    WorldLoadContext(World& world, std::string where) : LoadContext(std::move(where)), world_(world) {}
    void requestRef(RefRequest r) override;
    ContentLibrary* library() override;

private:
    World& world_;
};

// Points a request at `target`: the object itself, or its first fitting component.
// False when the object lacks a fitting component.
bool assignRef(const RefRequest& r, SceneObject& target, const class TypeRegistry& types);

}  // namespace rf
