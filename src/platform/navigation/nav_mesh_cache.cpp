/*
 * Keeps entries in one list ordered by last use. Lookup and insertion share the same linear
 * search, a hit moves its entry to the front, and an insertion trims the back until the size fits
 * the capacity.
 */
#include "platform/navigation/nav_mesh_cache.hpp"

#include "platform/navigation/nav_mesh_detour.hpp"

namespace rf {

std::list<NavMeshCache::Entry>::iterator NavMeshCache::locate(std::uint64_t hash, const NavGeometry& geometry,
                                                               const NavSettings& settings) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->hash == hash && sameBuildSettings(it->settings, settings) && it->geometry == geometry) return it;
    return entries_.end();
}

std::shared_ptr<const NavMesh> NavMeshCache::find(std::uint64_t hash, const NavGeometry& geometry,
                                                  const NavSettings& settings) {
    auto it = locate(hash, geometry, settings);
    if (it == entries_.end()) return nullptr;
    // splice relinks the node without copying its geometry, so the found entry is the front one
    // when its mesh is returned.
    entries_.splice(entries_.begin(), entries_, it);
    return entries_.front().mesh;
}

void NavMeshCache::insert(std::uint64_t hash, NavGeometry geometry, const NavSettings& settings,
                          std::shared_ptr<const NavMesh> mesh) {
    if (capacity_ == 0 || mesh == nullptr) return;
    auto it = locate(hash, geometry, settings);
    // An equal entry goes first, so one input never takes two places.
    if (it != entries_.end()) entries_.erase(it);
    entries_.push_front(Entry{hash, std::move(geometry), settings, std::move(mesh)});
    while (entries_.size() > capacity_) entries_.pop_back();
}

}  // namespace rf
