#pragma once
// SpawnTemplate: a prefab, addressed by resource path ("PrefabUI/PausePanel"), that
// World::spawn instantiates. A field of this type holds the path; the prefab is parsed on
// first use and cached by the content library.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "core/field_codec.hpp"

namespace rf {

struct PrefabDesc;

class SpawnTemplate {
public:
    SpawnTemplate() = default;
    SpawnTemplate(std::string resourcePath, ContentLibrary* library)
        : path_(std::move(resourcePath)), library_(library) {}

    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty(); }
    // The parsed prefab; nullptr (with a log line from the library) when it does not load.
    std::shared_ptr<const PrefabDesc> desc() const;

private:
    std::string path_;
    ContentLibrary* library_ = nullptr;
};

template <>
struct FieldCodec<SpawnTemplate> {
    static void load(SpawnTemplate& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json save(const SpawnTemplate& v);
};

}  // namespace rf
