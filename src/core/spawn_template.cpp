/*
 * Turns a resource path into a prefab through the content library, and reads and writes such paths
 * as JSON; loading checks the path but parses nothing.
 */
#include "core/spawn_template.hpp"

#include "core/content_library.hpp"

namespace rf {

std::shared_ptr<const PrefabDesc> SpawnTemplate::desc() const {
    if (library_ == nullptr || path_.empty()) return nullptr;
    return library_->prefab(path_);
}

void FieldCodec<SpawnTemplate>::load(SpawnTemplate& out, const nlohmann::json& j, LoadContext& ctx) {
    // JSON null clears the template, matching save, which writes null for an empty one.
    if (j.is_null()) {
        out = SpawnTemplate();
        return;
    }
    if (!j.is_string()) return ctx.error(std::string("expected a resource path, got ") + jsonTypeName(j));
    const std::string path = j.get<std::string>();
    ContentLibrary* lib = ctx.library();
    // This check precedes the lookup, so prefabExists is not asked about a path outside the
    // content directory.
    if (!ContentLibrary::isSafeName(path)) return ctx.error("resource path \"" + path + "\" leaves the content directory");
    if (lib == nullptr || !lib->prefabExists(path)) return ctx.error("no prefab \"" + path + "\"");
    out = SpawnTemplate(path, lib);
}

nlohmann::json FieldCodec<SpawnTemplate>::save(const SpawnTemplate& v) {
    if (v.empty()) return nullptr;
    return v.path();
}

}  // namespace rf
