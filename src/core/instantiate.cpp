/*
 * Builds object trees from descriptions and queues component field values as jobs, so a reference
 * can name an object that is made later. buildScene and buildPrefab open a file instance, recurse
 * through buildObject and buildInstance, and note the finished roots; finish runs the jobs in
 * queue order and then enters the roots. Every file instance has its own ids and records, so one
 * path resolves to different objects in two instances of a prefab. Jobs point into the
 * descriptions, which must therefore outlive finish.
 */
#include "core/instantiate.hpp"

#include <algorithm>
#include <iterator>

#include "core/loader_access.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf {

namespace {

// Resolves references within one file instance of the content.
class InstanceContext final : public LoadContext {
public:
    using Resolve = std::function<SceneObject*(const std::string&)>;
    InstanceContext(World& world, std::string file, std::string base, Resolve resolve)
        : LoadContext(std::move(file), std::move(base)), world_(world), resolve_(std::move(resolve)) {}

    void requestRef(RefRequest r) override {
        SceneObject* target = resolve_(r.target);
        if (target == nullptr) return error("dangling reference \"" + r.target + "\"");
        // False also covers a component type name the registry lacks; both cases share this
        // message, while WorldLoadContext tells them apart.
        if (!assignRef(r, *target, world_.types())) error("\"" + r.target + "\" has no fitting component");
    }
    ContentLibrary* library() override { return &world_.content(); }

private:
    World& world_;
    Resolve resolve_;
};

// "a/b/c" gives "a" and "b/c"; "a" gives "a" and an empty rest. Both views point into the caller's
// text.
std::pair<std::string_view, std::string_view> splitFirst(std::string_view path) {
    const auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

}  // namespace

bool assignRef(const RefRequest& r, SceneObject& target, const TypeRegistry& types) {
    if (r.componentType == nullptr) {
        r.assign(&target, nullptr);
        return true;
    }
    const TypeInfo* named = r.componentName.empty() ? nullptr : types.find(r.componentName);
    // An unknown type name must fail here: with `named` null, the loop below would skip the type
    // test and could take an unrelated component.
    if (!r.componentName.empty() && named == nullptr) return false;
    for (auto& c : target.components()) {
        if (c->destroyPending()) continue;
        if (named && !(c->typeInfo() && c->typeInfo()->isA(*named))) continue;
        if (r.accepts && !r.accepts(c.get())) continue;
        r.assign(&target, c.get());
        return true;
    }
    return false;
}

void WorldLoadContext::requestRef(RefRequest r) {
    SceneObject* target = world_.find(r.target);
    if (target == nullptr) return error("no object at \"" + r.target + "\"");
    if (!r.componentName.empty() && world_.types().find(r.componentName) == nullptr)
        return error("unknown component type \"" + r.componentName + "\"");
    if (!assignRef(r, *target, world_.types())) error("\"" + r.target + "\" has no fitting component");
}

ContentLibrary* WorldLoadContext::library() { return &world_.content(); }

// With records (A,x), (A,z), (B,y) after sorting, the upper bound for A is (B,y), and one step
// back gives z. The sort has to be stable, or x and z could swap and the older record win.
SceneObject* Instantiator::FileInstance::objectOf(const ObjectDesc& d) const {
    const auto byDesc = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!objectsSorted) {
        std::stable_sort(objects.begin(), objects.end(), byDesc);
        objectsSorted = true;
    }
    // The last one recorded for a description wins, as an assignment into a map would.
    auto it = std::upper_bound(objects.begin(), objects.end(), std::pair<const ObjectDesc*, SceneObject*>(&d, nullptr),
                               byDesc);
    if (it == objects.begin() || std::prev(it)->first != &d) return nullptr;
    return std::prev(it)->second;
}

namespace {
std::string_view writtenName(const ObjectDesc& d) { return d.name; }
}  // namespace

// Follows `rest` down from `node`, whose object this instance made. A prefab node's children are
// described in the prefab, so the search moves to the nested instance there: for "/Car/Wheel" with
// Car a prefab node, Wheel is looked up under the prefab's root and its object in the nested
// records.
SceneObject* Instantiator::FileInstance::walk(const ObjectDesc& node, std::string_view rest) const {
    SceneObject* made = objectOf(node);
    if (made == nullptr) return nullptr;
    if (rest.empty()) return made;
    const auto [part, tail] = splitFirst(rest);
    const FileInstance* in = this;
    const ObjectDesc* base = &node;
    if (node.prefab) {
        auto n = nested.find(&node);
        if (n == nested.end()) return nullptr;
        in = n->second;
        base = &node.prefab->root();
    }
    const ObjectDesc* child = names.find(base->children, part, writtenName);
    return child ? in->walk(*child, tail) : nullptr;
}

SceneObject* Instantiator::FileInstance::resolve(std::string_view path) const {
    if (path.empty()) return nullptr;
    // Without a leading slash the text is an id, looked up in this file instance only; ids inside
    // a nested prefab are not found from here.
    if (path.front() != '/') {
        auto it = ids.find(std::string(path));
        return it == ids.end() ? nullptr : it->second;
    }
    const auto [rootName, rest] = splitFirst(path.substr(1));
    const ObjectDesc* r = names.find(roots, rootName, writtenName);
    return r ? walk(*r, rest) : nullptr;
}

Instantiator::FileInstance& Instantiator::newInstance(const std::string& file) {
    // Held by pointer because jobs and `nested` keep addresses of instances, which must survive
    // growth of this vector.
    instances_.push_back(std::make_unique<FileInstance>());
    instances_.back()->file = file;
    return *instances_.back();
}

SceneObject* Instantiator::buildObject(const ObjectDesc& d, SceneObject* parent, FileInstance& inst) {
    if (d.prefab) return buildInstance(d, parent, inst);
    SceneObject* o = LoaderAccess(world_).newObject(d.name, parent);
    inst.record(d, o);
    o->setTag(d.tag);
    o->setLayer(d.layer);
    o->setActive(d.active);
    o->transform().setLocalPosition(d.position);
    o->transform().setLocalRotation(d.rotation);
    o->transform().setLocalScale(d.scale);
    if (!d.id.empty()) inst.ids[d.id] = o;
    for (const ComponentDesc& cd : d.components) {
        Component* c = o->addComponent(*cd.type);
        c->setEnabled(cd.enabled);
        if (!cd.fields.empty()) jobs_.push_back({c, &cd.fields, &inst, jsonPathOf(d, cd)});
    }
    for (auto& ch : d.children) buildObject(*ch, o, inst);
    return o;
}

SceneObject* Instantiator::buildInstance(const ObjectDesc& d, SceneObject* parent, FileInstance& outer) {
    FileInstance& inner = newInstance(d.prefab->scope ? d.prefab->scope->file : d.prefab->resourcePath);
    inner.roots.push_back(&d.prefab->root());
    SceneObject* o = buildObject(d.prefab->root(), parent, inner);
    // The same object is recorded twice: in the inner instance under the prefab's root, and here
    // under the node that placed it, so paths of both files reach it.
    outer.record(d, o);
    outer.nested[&d] = &inner;
    o->setName(d.name);
    if (d.hasTransform) {
        o->transform().setLocalPosition(d.position);
        o->transform().setLocalRotation(d.rotation);
        o->transform().setLocalScale(d.scale);
    }
    // A node can only switch the instance off; an active node leaves an inactive prefab root
    // inactive.
    if (!d.active) o->setActive(false);
    if (!d.id.empty()) outer.ids[d.id] = o;
    for (const OverrideDesc& ov : d.overrides) {
        SceneObject* found = inner.walk(d.prefab->root(), ov.path);
        if (found == nullptr) continue;  // checked at parse time
        SceneObject& target = *found;
        if (ov.name) target.setName(*ov.name);
        if (ov.active) target.setActive(*ov.active);
        if (ov.componentType) {
            // Only the first component of exactly this type takes the override; a derived type
            // does not match.
            for (auto& c : target.components())
                if (c->typeInfo() == ov.componentType) {
                    // The scope is `outer`, so references resolve in the file that wrote the
                    // override. The prefab's own jobs are already queued, so the override's value
                    // for a field is loaded after the prefab's.
                    jobs_.push_back({c.get(), &ov.fields, &outer, ov.jsonPath});
                    break;
                }
        }
    }
    return o;
}

SceneObject* Instantiator::buildPrefab(const PrefabDesc& prefab, SceneObject* parent) {
    FileInstance& inst = newInstance(prefab.scope ? prefab.scope->file : prefab.resourcePath);
    inst.roots.push_back(&prefab.root());
    SceneObject* o = buildObject(prefab.root(), parent, inst);
    entering_.push_back(o);
    return o;
}

void Instantiator::buildScene(const SceneDesc& scene) {
    FileInstance& inst = newInstance(scene.scope ? scene.scope->file : scene.name);
    for (auto& r : scene.roots) {
        inst.roots.push_back(r.get());
        entering_.push_back(buildObject(*r, nullptr, inst));
    }
}

void Instantiator::finish() {
    // All jobs run before any root enters, so hooks of one root find the fields of the others
    // already loaded.
    for (const FieldJob& job : jobs_) {
        const TypeInfo* type = job.component->typeInfo();
        const FileInstance* scope = job.scope;
        InstanceContext ctx(world_, scope->file, job.jsonPath + "/fields",
                            [scope](const std::string& path) { return scope->resolve(path); });
        for (auto it = job.fields->begin(); it != job.fields->end(); ++it) {
            const FieldInfo* f = type->findField(it.key());
            LoadContext::Scope s(ctx, it.key());
            // An unknown field is reported and skipped; the component's other fields still load.
            if (f == nullptr) {
                ctx.error("unknown field \"" + it.key() + "\"");
                continue;
            }
            f->load(job.component, it.value(), ctx);
        }
        for (const auto& e : ctx.errors()) world_.log().write("content: " + e);
    }
    jobs_.clear();
    for (SceneObject* o : entering_) LoaderAccess(world_).enter(*o);
    entering_.clear();
}

}  // namespace rf
