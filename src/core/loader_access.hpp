#pragma once
// LoaderAccess: what the content loader needs of a World beyond its public face. Objects are
// built outside the world (registered, but no hook runs) and then enter it as a whole. The
// World keeps its hierarchy and handle table to itself, so no caller can hold an object it
// has taken out of them.

#include <string>

#include "core/world.hpp"

namespace rf {

class LoaderAccess {
public:
    explicit LoaderAccess(World& world) : world_(world) {}

    // A new object under `parent` (nullptr: a root) that stays outside the world until its
    // built root enters.
    SceneObject* newObject(std::string name, SceneObject* parent) {
        return world_.newObject(std::move(name), parent, false);
    }
    // Lets a built root and its subtree into the world: OnCreate and OnActivate run.
    void enter(SceneObject& root) { world_.enter(root); }

private:
    World& world_;
};

}  // namespace rf
