#pragma once
// SceneObject and Transform. An object has a name, a tag, a layer (0..31), an active-self
// flag, a Transform (local pose; parent; ordered children) and ordered components. It is
// active in the hierarchy when it and every ancestor are active. Objects own their children
// and components; the World owns the roots.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "core/component.hpp"
#include "core/math.hpp"
#include "core/ref.hpp"

namespace rf {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& object() const { return owner_; }

    // Local pose, relative to the parent (or the world for a root).
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    // NaN or infinite values are refused with a log line; the pose keeps its old value.
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

    // World pose, derived from the parent chain. Kept until this object's local pose or any
    // ancestor's changes, so reading it is a load rather than a walk up the chain.
    Vec3 position() const {
        if (!(fresh_ & kFreshPose)) refresh();
        return worldPosition_;
    }
    Quat rotation() const {
        if (!(fresh_ & kFreshPose)) refresh();
        return worldRotation_;
    }
    Vec3 lossyScale() const {
        if (!(fresh_ & kFreshPose)) refresh();
        return worldScale_;
    }
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return quatToEuler(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(eulerToQuat(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    Mat4 localToWorld() const {
        if (!(fresh_ & kFreshPose)) refresh();
        return toWorld_;
    }
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }
    void translate(const Vec3& worldDelta) { setPosition(position() + worldDelta); }
    // Turns so the forward axis points at `target`.
    void lookAt(const Vec3& target, const Vec3& up = kUp);

    // Hierarchy.
    Transform* parent() const;
    std::size_t childCount() const;
    Transform& child(std::size_t i) const;
    // Moves under `parent` (nullptr: to the root). keepWorldPose keeps where it is in the
    // world; otherwise the local layout is kept and the world pose follows the new parent.
    // Refused (log line, returns false) when `parent` is this object or one of its descendants.
    bool setParent(Transform* parent, bool keepWorldPose = true);
    bool isChildOf(const Transform& ancestor) const;
    Transform& root() const;
    // Finds a descendant by a name path relative to this ("Arm/Hand"); nullptr if none.
    Transform* find(std::string_view path) const;
    std::size_t siblingIndex() const;

private:
    friend class SceneObject;
    friend class World;
    // The local pose or the parent changed: this object and its descendants derive their world
    // pose again when next asked. A stale object's descendants are all stale (a pose is only
    // derived once its parent's is), so the walk stops at the first stale one.
    void changed();
    // Derives the world pose from the parent's, with the very operations a walk up the chain
    // would do, so a kept value is bit for bit what deriving it afresh gives.
    void refresh() const;

    static constexpr std::uint8_t kFreshPose = 1;     // toWorld_, worldPosition_, worldRotation_, worldScale_
    static constexpr std::uint8_t kFreshInverse = 2;  // toLocal_

    SceneObject& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 localScale_{1.0f};
    mutable std::uint8_t fresh_ = 0;
    mutable Vec3 worldPosition_{0.0f};
    mutable Quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 worldScale_{1.0f};
    mutable Mat4 toWorld_{1.0f};
    mutable Mat4 toLocal_{1.0f};
};

class SceneObject : public Entity {
public:
    explicit SceneObject(std::string name);
    ~SceneObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    // Layers outside 0..31 are refused with a log line.
    void setLayer(int layer);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Applies at once: hooks of components that start or stop being active run before return.
    void setActive(bool active);
    // True for objects kept across scene loads (and their descendants).
    bool persistent() const;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    SceneObject& root();
    // "/Root/Child/Leaf".
    std::string path() const;

    // --- components ---
    template <class T, class... Args>
    T* addComponent(Args&&... args);
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // Adds a component of a registered type (nullptr with a log line when it cannot be created).
    Component* addComponent(const TypeInfo& type);

    // First component of type T on this object (disabled ones included).
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
        return out;
    }
    // First T on this object or a descendant, depth first in hierarchy order; inactive
    // descendants are skipped unless includeInactive.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (T* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren(out, includeInactive);
        return out;
    }
    // First T on the hierarchy root or below it.
    template <class T>
    T* getComponentInRoot() {
        return root().getComponentInChildren<T>(true);
    }
    // First T on this object or an ancestor.
    template <class T>
    T* getComponentInParent() const {
        for (const SceneObject* o = this; o != nullptr; o = o->parent_)
            if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }

private:
    friend class World;
    friend class Transform;
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto* t : getComponents<T>()) out.push_back(t);
        for (auto& ch : children_) ch->collectInChildren(out, includeInactive);
    }
    Component* attach(std::unique_ptr<Component> c, const TypeInfo* type, std::uint8_t hooks, const char* cppName);
    Component* attach(std::unique_ptr<Component> c, const std::type_info& cppType, std::uint8_t hooks);

    // What every pass over a big level's objects reads (activation, destruction, lookups) comes
    // first, next to the handle and destroy mark: one cache line for most objects.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set when the object enters the world
    bool persistentRoot_ = false;
    bool inWorld_ = false;  // false while the content loader is still building it
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<SceneObject>> children_;
    int layer_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
};

template <class T, class... Args>
T* SceneObject::addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from rf::Component");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    return static_cast<T*>(attach(std::move(c), typeid(T), hookMaskOf<T>()));
}

}  // namespace rf
