#include "core/instantiate.hpp"

#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf {

namespace {

// Resolves references within one file instance of the content.
class InstanceContext final : public LoadContext {
public:
    InstanceContext(World& world, std::string file, std::string base, const std::vector<SceneObject*>& roots,
                    const std::map<std::string, SceneObject*>& ids)
        : LoadContext(std::move(file), std::move(base)), world_(world), roots_(roots), ids_(ids) {}

    void requestRef(RefRequest r) override {
        SceneObject* target = nullptr;
        if (!r.target.empty() && r.target.front() == '/') {
            std::string_view path(r.target);
            path.remove_prefix(1);
            const auto slash = path.find('/');
            const std::string_view rootName = path.substr(0, slash);
            const std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            for (SceneObject* root : roots_) {
                if (root->name() != rootName) continue;
                if (Transform* t = root->transform().find(rest)) target = &t->object();
                break;
            }
        } else if (auto it = ids_.find(r.target); it != ids_.end()) {
            target = it->second;
        }
        if (target == nullptr) return error("dangling reference \"" + r.target + "\"");
        if (!assignRef(r, *target, world_.types())) error("\"" + r.target + "\" has no fitting component");
    }
    ContentLibrary* library() override { return &world_.content(); }

private:
    World& world_;
    const std::vector<SceneObject*>& roots_;
    const std::map<std::string, SceneObject*>& ids_;
};

}  // namespace

bool assignRef(const RefRequest& r, SceneObject& target, const TypeRegistry& types) {
    if (r.componentType == nullptr) {
        r.assign(&target, nullptr);
        return true;
    }
    const TypeInfo* named = r.componentName.empty() ? nullptr : types.find(r.componentName);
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
    if (!assignRef(r, *target, world_.types())) error("\"" + r.target + "\" has no fitting component");
}

ContentLibrary* WorldLoadContext::library() { return &world_.content(); }

Instantiator::FileInstance& Instantiator::newInstance(const std::string& file) {
    instances_.push_back(std::make_unique<FileInstance>());
    instances_.back()->file = file;
    return *instances_.back();
}

SceneObject* Instantiator::buildObject(const ObjectDesc& d, SceneObject* parent, FileInstance& inst) {
    if (d.prefab) return buildInstance(d, parent, inst);
    SceneObject* o = world_.newObject(d.name, parent, false);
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
        jobs_.push_back({c, &cd.fields, &inst, cd.jsonPath + "/fields"});
    }
    for (auto& ch : d.children) buildObject(*ch, o, inst);
    return o;
}

SceneObject* Instantiator::buildInstance(const ObjectDesc& d, SceneObject* parent, FileInstance& outer) {
    FileInstance& inner = newInstance(d.prefab->scope ? d.prefab->scope->file : d.prefab->resourcePath);
    SceneObject* o = buildObject(d.prefab->root(), parent, inner);
    inner.roots.push_back(o);
    o->setName(d.name);
    if (d.hasTransform) {
        o->transform().setLocalPosition(d.position);
        o->transform().setLocalRotation(d.rotation);
        o->transform().setLocalScale(d.scale);
    }
    if (!d.active) o->setActive(false);
    if (!d.id.empty()) outer.ids[d.id] = o;
    for (const OverrideDesc& ov : d.overrides) {
        Transform* t = o->transform().find(ov.path);
        if (t == nullptr) continue;  // checked at parse time
        SceneObject& target = t->object();
        if (ov.name) target.setName(*ov.name);
        if (ov.active) target.setActive(*ov.active);
        if (ov.componentType) {
            for (auto& c : target.components())
                if (c->typeInfo() == ov.componentType) {
                    jobs_.push_back({c.get(), &ov.fields, &outer, ov.jsonPath + "/fields"});
                    break;
                }
        }
    }
    return o;
}

SceneObject* Instantiator::buildPrefab(const PrefabDesc& prefab, SceneObject* parent) {
    FileInstance& inst = newInstance(prefab.scope ? prefab.scope->file : prefab.resourcePath);
    SceneObject* o = buildObject(prefab.root(), parent, inst);
    inst.roots.push_back(o);
    entering_.push_back(o);
    return o;
}

void Instantiator::buildScene(const SceneDesc& scene) {
    FileInstance& inst = newInstance(scene.scope ? scene.scope->file : scene.name);
    for (auto& r : scene.roots) {
        SceneObject* o = buildObject(*r, nullptr, inst);
        inst.roots.push_back(o);
        entering_.push_back(o);
    }
}

void Instantiator::finish() {
    for (const FieldJob& job : jobs_) {
        const TypeInfo* type = job.component->typeInfo();
        InstanceContext ctx(world_, job.scope->file, job.jsonPath, job.scope->roots, job.scope->ids);
        for (auto it = job.fields->begin(); it != job.fields->end(); ++it) {
            const FieldInfo* f = type->findField(it.key());
            LoadContext::Scope s(ctx, it.key());
            if (f == nullptr) {
                ctx.error("unknown field \"" + it.key() + "\"");
                continue;
            }
            f->load(job.component, it.value(), ctx);
        }
        for (const auto& e : ctx.errors()) world_.log().write("content: " + e);
    }
    jobs_.clear();
    for (SceneObject* o : entering_) world_.enter(*o);
    entering_.clear();
}

}  // namespace rf
