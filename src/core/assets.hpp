#pragma once
// Assets by name. content/assets.json lists every asset by section ("clips", "sprites",
// "textures", "meshes", ...) with its metadata; an AssetRef<Kind> field names one. Assets
// load when content referencing them is instantiated and stay loaded while referenced or
// until "free unreferenced assets" runs.

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "core/field_codec.hpp"

namespace rf {

// A loaded asset: its section, name and metadata from the manifest.
struct AssetData {
    std::string section;
    std::string name;
    nlohmann::json meta;
};

class AssetLibrary {
public:
    // Reads the manifest JSON ({"section": {"Name": {meta}}}); errors go to ctx.
    void loadManifest(const nlohmann::json& manifest, LoadContext& ctx);
    bool has(std::string_view section, std::string_view name) const;
    // The asset, loading it if needed; nullptr when the manifest lacks it.
    std::shared_ptr<const AssetData> acquire(std::string_view section, std::string_view name);
    // Drops loaded assets nothing references any more; returns how many.
    std::size_t freeUnreferenced();
    std::size_t loadedCount() const;

private:
    mutable std::mutex mutex_;
    std::map<std::string, nlohmann::json, std::less<>> manifest_;  // "section/name" -> meta
    std::map<std::string, std::shared_ptr<const AssetData>, std::less<>> loaded_;
};

// A field naming an asset of Kind::section ("clips", "sprites", ...).
template <class Kind>
class AssetRef {
public:
    AssetRef() = default;
    const std::string& name() const { return name_; }
    bool empty() const { return name_.empty(); }
    // The loaded asset, or nullptr when unset.
    const AssetData* data() const { return data_.get(); }
    void assign(std::string name, std::shared_ptr<const AssetData> data) {
        name_ = std::move(name);
        data_ = std::move(data);
    }

private:
    std::string name_;
    std::shared_ptr<const AssetData> data_;
};

// Looks the asset up through ctx.library(); reports an unknown name.
std::shared_ptr<const AssetData> loadAssetField(std::string_view section, const nlohmann::json& j,
                                                LoadContext& ctx, std::string& name);

template <class Kind>
struct FieldCodec<AssetRef<Kind>> {
    static void load(AssetRef<Kind>& out, const nlohmann::json& j, LoadContext& ctx) {
        std::string name;
        auto data = loadAssetField(Kind::section, j, ctx, name);
        out.assign(std::move(name), std::move(data));
    }
    static nlohmann::json save(const AssetRef<Kind>& v) {
        if (v.empty()) return nullptr;
        return v.name();
    }
};

}  // namespace rf
