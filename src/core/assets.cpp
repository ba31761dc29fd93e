/*
 * Keeps a manifest of asset metadata and hands out shared, read-only AssetData built from it on
 * first request. Both maps use the same "section/name" key and one mutex guards them, so each
 * public method of the library takes the lock and none calls another while holding it. The
 * manifest has to be loaded before content fields are read, or loadAssetField reports their names
 * as unknown.
 */
#include "core/assets.hpp"

#include "core/content_library.hpp"

namespace rf {

static std::string assetKey(std::string_view section, std::string_view name) {
    return std::string(section) + "/" + std::string(name);
}

void AssetLibrary::loadManifest(const nlohmann::json& manifest, LoadContext& ctx) {
    std::lock_guard lock(mutex_);
    if (!manifest.is_object()) return ctx.error("the asset manifest must be an object of sections");
    for (auto s = manifest.begin(); s != manifest.end(); ++s) {
        LoadContext::Scope scope(ctx, s.key());
        if (!s.value().is_object()) {
            ctx.error("a section must be an object of assets");
            continue;
        }
        for (auto a = s.value().begin(); a != s.value().end(); ++a) {
            if (!a.value().is_object()) {
                LoadContext::Scope inner(ctx, a.key());
                ctx.error("an asset's metadata must be an object");
                continue;
            }
            // A later manifest replaces entries with the same key and leaves the others, but an
            // asset already loaded keeps its own copy of the old metadata until it is freed.
            manifest_[assetKey(s.key(), a.key())] = a.value();
        }
    }
}

bool AssetLibrary::has(std::string_view section, std::string_view name) const {
    std::lock_guard lock(mutex_);
    return manifest_.find(assetKey(section, name)) != manifest_.end();
}

std::shared_ptr<const AssetData> AssetLibrary::acquire(std::string_view section, std::string_view name) {
    std::lock_guard lock(mutex_);
    const std::string key = assetKey(section, name);
    if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
    auto m = manifest_.find(key);
    if (m == manifest_.end()) return nullptr;
    auto data = std::make_shared<const AssetData>(AssetData{std::string(section), std::string(name), m->second});
    loaded_[key] = data;
    return data;
}

std::size_t AssetLibrary::freeUnreferenced() {
    std::lock_guard lock(mutex_);
    std::size_t freed = 0;
    for (auto it = loaded_.begin(); it != loaded_.end();) {
        // A count of 1 means only this map still holds the asset. acquire waits for the same
        // mutex, so the library cannot hand out a new reference between this test and the erase.
        if (it->second.use_count() == 1) {
            it = loaded_.erase(it);
            ++freed;
        } else {
            ++it;
        }
    }
    return freed;
}

std::size_t AssetLibrary::loadedCount() const {
    std::lock_guard lock(mutex_);
    return loaded_.size();
}

std::shared_ptr<const AssetData> loadAssetField(std::string_view section, const nlohmann::json& j, LoadContext& ctx,
                                                std::string& name) {
    name.clear();
    // Null is a valid unset field: the name stays empty and no error is reported.
    if (j.is_null()) return nullptr;
    if (!j.is_string()) {
        ctx.error(std::string("expected an asset name, got ") + jsonTypeName(j));
        return nullptr;
    }
    // The name is set before the lookup, so a field naming an unknown asset keeps that name and
    // saves it back, with no data behind it.
    name = j.get<std::string>();
    ContentLibrary* lib = ctx.library();
    std::shared_ptr<const AssetData> data = lib ? lib->assets().acquire(section, name) : nullptr;
    if (!data) ctx.error("unknown asset \"" + name + "\" in section \"" + std::string(section) + "\"");
    return data;
}

}  // namespace rf
