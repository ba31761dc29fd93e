/*
 * Turns the JSON of one scene or prefab into a tree of ObjectDesc and checks it. parseFile runs
 * three passes: build the trees, collect ids and roots into the DescScope, then check field values
 * and references against that scope. Errors gather in ctx_, so one pass reports as many as it can,
 * and the next pass starts only if there are none. A prefab instance sends control back to
 * ContentLibrary::loadPrefab, carrying chain_ and memo_, and its overrides are checked against the
 * prefab that returns.
 */
#include "core/content_parser.hpp"

#include <algorithm>

#include "core/content_library.hpp"
#include "core/reflection.hpp"

namespace rf {

namespace {

// Validates references against the file being parsed.
class ParseContext final : public LoadContext {
public:
    ParseContext(std::string file, std::string basePath, const DescScope& scope, NameIndex<ObjectDesc>& names,
                 ContentLibrary& lib)
        : LoadContext(std::move(file), std::move(basePath)), scope_(scope), names_(names), lib_(lib) {}
    void requestRef(RefRequest r) override;
    ContentLibrary* library() override { return &lib_; }

private:
    // Only borrowed: a context lives for one validateFields call, and the scope must already hold
    // every root and id of the file.
    const DescScope& scope_;
    NameIndex<ObjectDesc>& names_;
    ContentLibrary& lib_;
};

// Name, children and components of a node, seeing through prefab instances.
const ObjectDesc& effective(const ObjectDesc& d) { return d.prefab ? d.prefab->root() : d; }
// The view points into d or its prefab, so it is valid only as long as they live. Both branches
// name an existing string of the same type, so no temporary is made.
std::string_view effectiveName(const ObjectDesc& d) {
    return d.name.empty() && d.prefab ? d.prefab->root().name : d.name;
}

// The node at `path` below `from` ("Arm/Hand"), seeing through prefab instances; nullptr if none.
const ObjectDesc* findBelow(const ObjectDesc* from, std::string_view path, NameIndex<ObjectDesc>& names) {
    // For "Arm/Hand" the first round finds "Arm" among the children and leaves "Hand"; the second
    // finds "Hand" and leaves nothing, which ends the loop. An empty path returns `from` itself,
    // which is how an override addresses the prefab root.
    const ObjectDesc* cur = from;
    while (cur != nullptr && !path.empty()) {
        const auto slash = path.find('/');
        cur = names.find(effective(*cur).children, path.substr(0, slash), effectiveName);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
}

// The node at a path from the file's roots ("/World/Gun"); nullptr if none.
const ObjectDesc* findByPath(const DescScope& scope, std::string_view path, NameIndex<ObjectDesc>& names) {
    // For "/World/Gun" the leading slash goes, "World" is sought among the roots and "Gun" below
    // it. A root that is not found passes on as null, which findBelow accepts.
    if (path.empty() || path.front() != '/') return nullptr;
    path.remove_prefix(1);
    const auto slash = path.find('/');
    const ObjectDesc* root = names.find(scope.roots, path.substr(0, slash), effectiveName);
    return slash == std::string_view::npos ? root : findBelow(root, path.substr(slash + 1), names);
}

// A target that starts with '/' is a path from the roots; anything else is an id of this file. Ids
// inside a placed prefab are not in the scope and so cannot be reached by id. Without a
// componentType the object alone is enough; otherwise one of its components must fit.
void ParseContext::requestRef(RefRequest r) {
    const ObjectDesc* target = !r.target.empty() && r.target.front() == '/' ? findByPath(scope_, r.target, names_) : nullptr;
    if (target == nullptr && (r.target.empty() || r.target.front() != '/')) {
        auto it = scope_.ids.find(r.target);
        if (it != scope_.ids.end()) target = it->second;
    }
    if (target == nullptr) return error("dangling reference \"" + r.target + "\"");
    if (r.componentType == nullptr) return;
    const TypeInfo* named = nullptr;
    if (!r.componentName.empty()) {
        named = lib_.types().find(r.componentName);
        if (named == nullptr) return error("unknown component type \"" + r.componentName + "\"");
    }
    // An instance has no components of its own, so those of its prefab's root are searched. A
    // given name narrows the choice to that type or one derived from it, and acceptsType still has
    // to agree.
    for (const ComponentDesc& c : effective(*target).components) {
        if (named && !c.type->isA(*named)) continue;
        if (r.acceptsType && r.acceptsType(*c.type)) return;
    }
    error("\"" + r.target + "\" has no component " +
          (r.componentName.empty() ? std::string("of the referenced type") : "\"" + r.componentName + "\""));
}

}  // namespace


// Reports every unknown member rather than the first. j must be an object, since key() has no
// meaning for array elements; callers test that beforehand. They may ignore the result, because
// the error in ctx already fails the load.
static bool expectKeys(const nlohmann::json& j, std::initializer_list<const char*> keys, LoadContext& ctx) {
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }) == keys.end()) {
            LoadContext::Scope s(ctx, it.key());
            ctx.error("unknown member \"" + it.key() + "\"");
            ok = false;
        }
    }
    return ok;
}

// Used both while a scene is being read and by parseFile, so an object gets the same path, such as
// /objects/3, either way. An element that is no object is left out, its error already recorded.
void ContentParser::parseSceneObject(const nlohmann::json& element, std::size_t index, FileDesc& into) {
    LoadContext::Scope s(ctx_, "objects");
    LoadContext::Scope si(ctx_, index);
    if (auto d = parseObject(element, into)) into.roots.push_back(std::move(d));
}

bool ContentParser::parseFile(const nlohmann::json& root, FileDesc& out, bool prefab,
                              const std::function<void(float)>& progress, Streamed* streamed) {
    if (!root.is_object()) {
        ctx_.error("a content file is a JSON object");
        return false;
    }
    out.scope = std::make_shared<DescScope>();
    out.scope->file = file_;
    if (prefab) {
        expectKeys(root, {"root"}, ctx_);
        if (!root.contains("root") || !root["root"].is_object()) {
            ctx_.error("a prefab needs one \"root\" object");
            return false;
        }
        LoadContext::Scope s(ctx_, "root");
        if (auto d = parseObject(root["root"], out)) out.roots.push_back(std::move(d));
    } else {
        expectKeys(root, {"objects"}, ctx_);
        if (!root.contains("objects") || !root["objects"].is_array()) {
            ctx_.error("a scene needs an \"objects\" array");
            return false;
        }
        // The objects were already parsed during reading, by another parser with its own context.
        // Its errors must be absorbed, or a bad object would pass unnoticed. Without such a parser
        // the array in root is parsed here.
        if (streamed != nullptr && streamed->parser) {
            ctx_.absorb(streamed->parser->ctx_);
            out.roots = std::move(streamed->part.roots);
            out.objectCount += streamed->part.objectCount;
        } else {
            const auto& objs = root["objects"];
            for (std::size_t i = 0; i < objs.size(); ++i) parseSceneObject(objs[i], i, out);
        }
    }
    if (ctx_.failed()) return false;
    // The scope stores raw pointers to objects owned by out.roots. Each object sits in its own
    // unique_ptr, so moving the vectors leaves the pointers valid, but they must not be used once
    // the FileDesc is gone.
    for (auto& r : out.roots) {
        out.scope->roots.push_back(r.get());
        collectIds(*r, *out.scope);
    }
    // Checking waits until all ids are known, since a reference may name an object that comes
    // later in the file.
    if (ctx_.failed()) return false;
    std::size_t done = 0;
    for (auto& r : out.roots) validate(*r, *out.scope, done, out.objectCount, progress);
    return !ctx_.failed();
}

// Walks only this file's objects and does not enter prefabs, so placing one prefab twice makes no
// duplicate ids.
void ContentParser::collectIds(const ObjectDesc& d, DescScope& scope) {
    if (!d.id.empty()) {
        if (scope.ids.count(d.id)) {
            ctx_.error("duplicate object id \"" + d.id + "\" at " + d.jsonPath);
        }
        scope.ids[d.id] = &d;
    }
    for (auto& c : d.children) collectIds(*c, scope);
}

// Returns null only when j is not an object. Other errors are recorded and parsing goes on, so
// that one run can report them all; parseFile then rejects the tree.
std::unique_ptr<ObjectDesc> ContentParser::parseObject(const nlohmann::json& j, FileDesc& file) {
    if (!j.is_object()) {
        ctx_.error(std::string("expected an object, got ") + jsonTypeName(j));
        return nullptr;
    }
    auto d = std::make_unique<ObjectDesc>();
    // Saved now because the later passes run after these scopes have closed and could not rebuild
    // the path.
    d->jsonPath = ctx_.jsonPath();
    // Counts this file's objects only, not those inside placed prefabs; validate uses the sum as
    // the total for progress.
    ++file.objectCount;
    const bool instance = j.contains("prefab");
    // An instance may not give tag, layer, components or children. Changes to the prefab's objects
    // go through "overrides" instead.
    if (instance)
        expectKeys(j, {"id", "name", "active", "transform", "prefab", "overrides"}, ctx_);
    else
        expectKeys(j, {"id", "name", "tag", "layer", "active", "transform", "components", "children"}, ctx_);

    // An absent key leaves the default in place, for example "Untagged" for the tag.
    auto str = [&](const char* key, std::string& out) {
        if (!j.contains(key)) return;
        LoadContext::Scope s(ctx_, key);
        FieldCodec<std::string>::load(out, j[key], ctx_);
    };
    str("id", d->id);
    str("name", d->name);
    str("tag", d->tag);
    if (!instance && d->name.empty()) {
        LoadContext::Scope s(ctx_, "name");
        ctx_.error("an object needs a non-empty name");
    }
    // '/' separates the steps of a path in findBelow, so an object with one in its name could
    // never be found.
    if (d->name.find('/') != std::string::npos) {
        LoadContext::Scope s(ctx_, "name");
        ctx_.error("an object name cannot hold '/'");
    }
    if (j.contains("layer")) {
        LoadContext::Scope s(ctx_, "layer");
        FieldCodec<int>::load(d->layer, j["layer"], ctx_);
        if (d->layer < 0 || d->layer > 31) ctx_.error("layer must be within 0..31");
    }
    if (j.contains("active")) {
        LoadContext::Scope s(ctx_, "active");
        FieldCodec<bool>::load(d->active, j["active"], ctx_);
    }
    if (j.contains("transform")) {
        LoadContext::Scope s(ctx_, "transform");
        parseTransform(j["transform"], *d);
    }
    if (instance) {
        parseInstance(j, *d);
        return d;
    }
    if (j.contains("components")) {
        LoadContext::Scope s(ctx_, "components");
        parseComponents(j["components"], *d);
    }
    if (j.contains("children")) {
        LoadContext::Scope s(ctx_, "children");
        const auto& ch = j["children"];
        if (!ch.is_array()) {
            ctx_.error("expected an array of objects");
        } else {
            for (std::size_t i = 0; i < ch.size(); ++i) {
                LoadContext::Scope si(ctx_, i);
                if (auto c = parseObject(ch[i], file)) d->children.push_back(std::move(c));
            }
        }
    }
    return d;
}

void ContentParser::parseTransform(const nlohmann::json& j, ObjectDesc& d) {
    if (!j.is_object()) return ctx_.error(std::string("expected an object, got ") + jsonTypeName(j));
    expectKeys(j, {"position", "rotation", "scale"}, ctx_);
    // Set even when only one member is given; the others then hold the ObjectDesc defaults, not
    // the prefab root's values. A transform with just a position has the identity rotation and
    // scale 1.
    d.hasTransform = true;
    if (j.contains("position")) {
        LoadContext::Scope s(ctx_, "position");
        FieldCodec<Vec3>::load(d.position, j["position"], ctx_);
    }
    if (j.contains("rotation")) {
        LoadContext::Scope s(ctx_, "rotation");
        FieldCodec<Quat>::load(d.rotation, j["rotation"], ctx_);
    }
    if (j.contains("scale")) {
        LoadContext::Scope s(ctx_, "scale");
        FieldCodec<Vec3>::load(d.scale, j["scale"], ctx_);
    }
}

void ContentParser::parseComponents(const nlohmann::json& j, ObjectDesc& d) {
    if (!j.is_array()) return ctx_.error("expected an array of components");
    for (std::size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope si(ctx_, i);
        const auto& c = j[i];
        if (!c.is_object()) {
            ctx_.error("expected a component object");
            continue;
        }
        expectKeys(c, {"type", "enabled", "fields"}, ctx_);
        ComponentDesc cd;
        // The place in the JSON array, which differs from the place in d.components once an
        // earlier entry has been skipped.
        cd.index = i;
        std::string typeName;
        {
            LoadContext::Scope s(ctx_, "type");
            if (!c.contains("type")) {
                ctx_.error("a component needs a \"type\"");
                continue;
            }
            FieldCodec<std::string>::load(typeName, c["type"], ctx_);
            cd.type = lib_.types().find(typeName);
            if (cd.type == nullptr) {
                ctx_.error("unknown component type \"" + typeName + "\"");
                continue;
            }
            // A type without create can still be named by a reference, where it matches components
            // derived from it, but it cannot be placed itself.
            if (!cd.type->create) {
                ctx_.error("component type \"" + typeName + "\" cannot be created from content");
                continue;
            }
        }
        if (c.contains("enabled")) {
            LoadContext::Scope s(ctx_, "enabled");
            FieldCodec<bool>::load(cd.enabled, c["enabled"], ctx_);
        }
        if (c.contains("fields")) {
            LoadContext::Scope s(ctx_, "fields");
            // Only the shape is tested here. The values wait for validate, because references
            // among them need the finished scope.
            if (!c["fields"].is_object())
                ctx_.error("expected an object of field values");
            else
                cd.fields = c["fields"];
        }
        d.components.push_back(std::move(cd));
    }
}

// Loads the prefab first, then checks each override against its tree. Overrides are only recorded,
// never applied to the prefab, which other instances share. For the same reason an override that
// renames "Arm" does not change the path later overrides must use.
void ContentParser::parseInstance(const nlohmann::json& j, ObjectDesc& d) {
    std::string path;
    {
        LoadContext::Scope s(ctx_, "prefab");
        FieldCodec<std::string>::load(path, j["prefab"], ctx_);
        // Any earlier error in this parser stops here, not just a bad path: the file is already
        // lost, so no prefab is loaded for it.
        if (ctx_.failed()) return;
        if (!ContentLibrary::isSafeName(path)) return ctx_.error("resource path \"" + path + "\" leaves the content directory");
        // chain_ holds the prefabs being parsed around this one, its own file included. If A
        // places B and B places A, the chain is A, B when A comes up again, and it is refused
        // before it is loaded. From a scene the chain starts empty, so 16 levels are allowed and
        // the 17th is refused.
        if (std::find(chain_.begin(), chain_.end(), path) != chain_.end())
            return ctx_.error("prefab \"" + path + "\" includes itself");
        // Each level is a nested parse: the bound keeps a long chain of prefabs off the stack.
        if (chain_.size() >= ContentLibrary::kMaxPrefabDepth)
            return ctx_.error("prefab \"" + path + "\" is nested deeper than " +
                              std::to_string(ContentLibrary::kMaxPrefabDepth) + " prefabs");
        // A separate list, so that each error can be prefixed with the prefab it came from; nested
        // prefabs add one prefix per level.
        std::vector<std::string> errors;
        if (!lib_.prefabExists(path)) return ctx_.error("no prefab \"" + path + "\"");
        std::shared_ptr<const PrefabDesc> p = lib_.loadPrefab(path, errors, chain_, memo_);
        if (!p) {
            for (auto& e : errors) ctx_.error("in prefab \"" + path + "\": " + e);
            return;
        }
        d.prefab = std::move(p);
    }
    // The prefab's root always has a name by now: a plain object must give one, and a root that is
    // itself an instance got its own on this line.
    if (d.name.empty()) d.name = d.prefab->root().name;
    if (!j.contains("overrides")) return;
    LoadContext::Scope s(ctx_, "overrides");
    const auto& ov = j["overrides"];
    if (!ov.is_array()) return ctx_.error("expected an array of overrides");
    for (std::size_t i = 0; i < ov.size(); ++i) {
        LoadContext::Scope si(ctx_, i);
        const auto& o = ov[i];
        if (!o.is_object()) {
            ctx_.error("expected an override object");
            continue;
        }
        expectKeys(o, {"path", "name", "active", "component", "fields"}, ctx_);
        OverrideDesc od;
        od.jsonPath = ctx_.jsonPath();
        if (o.contains("path")) {
            LoadContext::Scope sp(ctx_, "path");
            FieldCodec<std::string>::load(od.path, o["path"], ctx_);
        }
        const ObjectDesc* target = findBelow(&d.prefab->root(), od.path, names_);
        if (target == nullptr) {
            LoadContext::Scope sp(ctx_, "path");
            ctx_.error("no object \"" + od.path + "\" in prefab \"" + d.prefab->resourcePath + "\"");
            continue;
        }
        if (o.contains("name")) {
            std::string n;
            LoadContext::Scope sp(ctx_, "name");
            FieldCodec<std::string>::load(n, o["name"], ctx_);
            od.name = n;
        }
        if (o.contains("active")) {
            bool a = true;
            LoadContext::Scope sp(ctx_, "active");
            FieldCodec<bool>::load(a, o["active"], ctx_);
            od.active = a;
        }
        // True when exactly one of the two is present.
        if (o.contains("component") != o.contains("fields")) {
            ctx_.error("an override gives \"component\" and \"fields\" together");
            continue;
        }
        if (o.contains("component")) {
            std::string tn;
            LoadContext::Scope sp(ctx_, "component");
            FieldCodec<std::string>::load(tn, o["component"], ctx_);
            od.componentType = lib_.types().find(tn);
            bool present = false;
            // The type must match exactly here; a base type is not enough, unlike in requestRef.
            // An unknown name gives a null type and ends in the same error as an absent component.
            for (auto& c : effective(*target).components) present = present || c.type == od.componentType;
            if (od.componentType == nullptr || !present) {
                ctx_.error("\"" + od.path + "\" has no component \"" + tn + "\"");
                continue;
            }
            if (!o["fields"].is_object()) {
                LoadContext::Scope sf(ctx_, "fields");
                ctx_.error("expected an object of field values");
                continue;
            }
            od.fields = o["fields"];
        }
        d.overrides.push_back(std::move(od));
    }
}

// Checks each value against the description of its field. The base path is passed in because ctx_
// no longer stands at the component, and references among the values are resolved by
// ParseContext::requestRef.
void ContentParser::validateFields(const TypeInfo& type, const nlohmann::json& fields, const DescScope& scope,
                                   const std::string& jsonPath) {
    // Answered from the type description: no component is built on the loader thread.
    ParseContext pc(file_, jsonPath + "/fields", scope, names_, lib_);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = type.findField(it.key());
        LoadContext::Scope s(pc, it.key());
        if (f == nullptr) {
            pc.error("unknown field \"" + it.key() + "\" of " + type.name);
            continue;
        }
        f->check(it.value(), pc);
    }
    // pc is about to go away; parseFile looks only at ctx_, so the errors must be carried over.
    ctx_.absorb(pc);
}

// Visits parents before children, with `done` shared by reference through the recursion: 4 objects
// report 0.25, 0.5, 0.75 and 1. Objects of a placed prefab are not visited, as they were checked
// against their own file's scope when it was loaded.
void ContentParser::validate(const ObjectDesc& d, const DescScope& scope, std::size_t& done, std::size_t total,
                             const std::function<void(float)>& progress) {
    // empty() is also true for null, so components without "fields" are skipped.
    for (const ComponentDesc& c : d.components)
        if (!c.fields.empty()) validateFields(*c.type, c.fields, scope, jsonPathOf(d, c));
    for (const OverrideDesc& o : d.overrides)
        if (o.componentType) validateFields(*o.componentType, o.fields, scope, o.jsonPath);
    ++done;
    if (progress && total > 0) progress(static_cast<float>(done) / static_cast<float>(total));
    for (auto& c : d.children) validate(*c, scope, done, total, progress);
}

}  // namespace rf
