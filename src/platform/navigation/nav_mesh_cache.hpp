#pragma once
// NavMeshCache: built navmeshes keyed by their input, so that loading a scene whose colliders
// and settings are unchanged reuses the mesh instead of running Recast again. Bounded: the least
// recently used entry goes when it is full. Internal to the navigation package.

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>

#include "platform/navigation/nav_geometry.hpp"
#include "platform/navigation/nav_settings.hpp"

namespace rf {

class NavMesh;

class NavMeshCache {
public:
    // Keeps at most `capacity` meshes (0: keeps none).
    explicit NavMeshCache(std::size_t capacity = 4) : capacity_(capacity) {}

    // The mesh built from exactly this input (the hash picks, the input is compared), or nullptr.
    std::shared_ptr<const NavMesh> find(std::uint64_t hash, const NavGeometry& geometry, const NavSettings& settings);
    // Remembers a built mesh (failed builds are not remembered: they log again next time).
    void insert(std::uint64_t hash, NavGeometry geometry, const NavSettings& settings,
                std::shared_ptr<const NavMesh> mesh);

    // Meshes held now, and the most it holds.
    std::size_t size() const { return entries_.size(); }
    std::size_t capacity() const { return capacity_; }
    // Forgets every mesh (meshes in use stay alive with their users).
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::uint64_t hash;
        NavGeometry geometry;
        NavSettings settings;
        std::shared_ptr<const NavMesh> mesh;
    };
    std::list<Entry>::iterator locate(std::uint64_t hash, const NavGeometry& geometry, const NavSettings& settings);
    std::list<Entry> entries_;  // most recently used first
    std::size_t capacity_;
};

}  // namespace rf
