/*
 * Implements the pose cache of Transform and the tree and component handling of SceneObject. Pose
 * setters write only local values and mark the cached world pose stale through changed(); readers
 * call refresh(), which brings stale ancestors up to date first. World-space setters convert into
 * the parent's space and store the result as local values. Changes to parentage, activity and
 * components are passed on to the World once the object's own state is ready for it.
 */
#include "core/object.hpp"

#include <algorithm>

#include "core/reflection.hpp"
#include "core/world.hpp"

namespace rf {

// ---- Transform: local pose ----

static void refuseNonFinite(const SceneObject& o, const char* what) {
    // The value is refused either way; an object whose handle generation is 0 just gets no log
    // line.
    if (o.handle().generation != 0)
        o.world().log().write("transform: refused a non-finite " + std::string(what) + " on " + o.path());
}

void Transform::setLocalPosition(const Vec3& p) {
    if (!isFinite(p)) return refuseNonFinite(owner_, "position");
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(const Quat& q) {
    // A zero-length quaternion is finite but has no direction to normalize, so it is refused as
    // well.
    if (!isFinite(q) || glm::dot(q, q) < 1e-12f) return refuseNonFinite(owner_, "rotation");
    localRotation_ = glm::normalize(q);
    changed();
}

void Transform::setLocalScale(const Vec3& s) {
    if (!isFinite(s)) return refuseNonFinite(owner_, "scale");
    localScale_ = s;
    changed();
}

// ---- Transform: world pose ----

void Transform::changed() {
    if (!(fresh_ & kFreshPose)) return;
    // Clears the inverse flag along with the pose flag, since toLocal_ is computed from toWorld_.
    fresh_ = 0;
    for (auto& ch : owner_.children_) ch->transform_.changed();
}

void Transform::refresh() const {
    // Scale applies first, then rotation, then translation. With a parent at (10, 0, 0) scaled by
    // 2, a local position of (1, 0, 0) becomes (12, 0, 0) in the world.
    const Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                       glm::scale(Mat4(1.0f), localScale_);
    if (const Transform* p = parent()) {
        // Recursion stops at the first fresh ancestor. Refreshing the parent before this object
        // also keeps the rule changed() depends on: a fresh object never sits below a stale one.
        if (!(p->fresh_ & kFreshPose)) p->refresh();
        toWorld_ = p->toWorld_ * local;
        worldPosition_ = Vec3(p->toWorld_ * Vec4(localPosition_, 1.0f));
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        // Multiplied per axis without regard to rotation, so under a rotated, unevenly scaled
        // parent it only approximates the scale held in toWorld_.
        worldScale_ = p->worldScale_ * localScale_;
    } else {
        toWorld_ = local;
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    fresh_ = kFreshPose;
}

Mat4 Transform::worldToLocal() const {
    if (!(fresh_ & kFreshPose)) refresh();
    // The inverse has its own flag so that the matrix is inverted only when asked for, and then
    // once per pose change.
    if (!(fresh_ & kFreshInverse)) {
        toLocal_ = glm::inverse(toWorld_);
        fresh_ |= kFreshInverse;
    }
    return toLocal_;
}

void Transform::setPosition(const Vec3& p) {
    if (!isFinite(p)) return refuseNonFinite(owner_, "position");
    // The reverse of what refresh() does: under a parent at (10, 0, 0) scaled by 2, world (12, 0,
    // 0) is stored as local (1, 0, 0).
    if (const Transform* par = parent())
        localPosition_ = par->inverseTransformPoint(p);
    else
        localPosition_ = p;
    changed();
}

void Transform::setRotation(const Quat& q) {
    if (!isFinite(q) || glm::dot(q, q) < 1e-12f) return refuseNonFinite(owner_, "rotation");
    // Undoes the parent's rotation so that parent times local gives q again: under a parent yawed
    // 90 degrees, a world yaw of 120 is stored as 30.
    if (const Transform* par = parent())
        localRotation_ = glm::normalize(glm::inverse(par->rotation()) * glm::normalize(q));
    else
        localRotation_ = glm::normalize(q);
    changed();
}

// Each half is checked separately, so a refused rotation still leaves the new position in place.
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::transformPoint(const Vec3& local) const { return Vec3(localToWorld() * Vec4(local, 1.0f)); }

Vec3 Transform::inverseTransformPoint(const Vec3& world) const { return Vec3(worldToLocal() * Vec4(world, 1.0f)); }

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    const Vec3 d = target - position();
    // A target at the object's own position gives no direction; the rotation stays as it is.
    if (glm::dot(d, d) < 1e-12f) return;
    setRotation(lookRotation(d, up));
}

// ---- Transform: hierarchy ----

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

std::size_t Transform::childCount() const { return owner_.children_.size(); }

// An index past the last child throws std::out_of_range.
Transform& Transform::child(std::size_t i) const { return owner_.children_.at(i)->transform_; }

bool Transform::isChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself. setParent relies on
    // that to refuse parenting an object to itself.
    for (const Transform* t = this; t != nullptr; t = t->parent())
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() const { return owner_.root().transform_; }

std::size_t Transform::siblingIndex() const {
    const auto& list = owner_.parent_ ? owner_.parent_->children_ : owner_.world().roots();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == &owner_) return i;
    // An object absent from the list gives 0 too, the same as a first sibling.
    return 0;
}

Transform* Transform::find(std::string_view path) const {
    const SceneObject* cur = &owner_;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Empty parts are skipped, so "Arm//Hand" equals "Arm/Hand", and an empty path returns
        // this transform itself.
        if (part.empty()) continue;
        const SceneObject* next = nullptr;
        // The first live child with the name is taken and there is no backtracking: with two
        // children called "Arm", a "Hand" under the second is not found.
        for (auto& ch : cur->children_)
            if (ch->name() == part && !ch->destroyPending()) {
                next = ch.get();
                break;
            }
        if (next == nullptr) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(&cur->transform_);
}

bool Transform::setParent(Transform* newParent, bool keepWorldPose) {
    World& w = owner_.world();
    if (newParent != nullptr && newParent->isChildOf(*this)) {
        w.log().write("transform: cannot parent " + owner_.path() + " under itself or its descendant " +
                      newParent->object().path());
        return false;
    }
    if (newParent == parent()) return true;
    // The world pose is copied before the move, because afterwards it would be derived from the
    // new parent.
    const Vec3 pos = position();
    const Quat rot = rotation();
    const Vec3 scale = lossyScale();
    w.reparent(owner_, newParent ? &newParent->owner_ : nullptr);
    if (keepWorldPose) {
        setPosition(pos);
        setRotation(rot);
        // World scale is divided by the new parent's: 6 under a parent of 2 becomes a local 3. On
        // an axis where the parent's scale is 0, the world value is stored undivided.
        const Vec3 ps = newParent ? newParent->lossyScale() : Vec3(1.0f);
        localScale_ = Vec3(ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                           ps.z != 0 ? scale.z / ps.z : scale.z);
        changed();
    }
    // Runs after the move, since activity in the hierarchy depends on the new ancestors.
    w.refreshActive(owner_);
    return true;
}

// ---- SceneObject ----

SceneObject::SceneObject(std::string name) : name_(std::move(name)), transform_(*this) {}

// Left to the implicit order, members would go in reverse of their declaration: transform_ and the
// names first, and children_ before components_.
SceneObject::~SceneObject() {
    // Components go first, then the children, while the rest of the object is still whole.
    components_.clear();
    children_.clear();
}

void SceneObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) {
        world().log().write("object: layer " + std::to_string(layer) + " of " + path() +
                            " is outside 0..31; kept " + std::to_string(layer_));
        return;
    }
    layer_ = layer;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    // Stored before the World is called, so that refreshActive works from the new value.
    activeSelf_ = active;
    world().refreshActive(*this);
}

bool SceneObject::persistent() const {
    const SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    // Only the root's flag counts, so an object's answer can change when it moves to another tree.
    return r->persistentRoot_;
}

SceneObject& SceneObject::root() {
    SceneObject* r = this;
    while (r->parent_) r = r->parent_;
    return *r;
}

std::string SceneObject::path() const {
    std::string p = "/" + name_;
    // Built from the leaf upwards. Names need not be unique among siblings, so two objects can
    // share a path.
    for (const SceneObject* o = parent_; o != nullptr; o = o->parent_) p = "/" + o->name_ + p;
    return p;
}

Component* SceneObject::attach(std::unique_ptr<Component> c, const TypeInfo* type, std::uint8_t hooks,
                               const char* cppName) {
    // components_ takes ownership below; the raw pointer stays valid when that vector grows, as
    // only the owning pointers move.
    Component* raw = c.get();
    raw->object_ = this;
    raw->type_ = type;
    raw->hooks_ = hooks;
    raw->cppName_ = cppName;
    // The back pointer, type and hooks are set by now, so the World is handed a component that is
    // fully described and already in the list.
    components_.push_back(std::move(c));
    // Objects being built by the content loader enter the world later, as a whole.
    world().onAttached(*raw, inWorld_);
    return raw;
}

Component* SceneObject::addComponent(const TypeInfo& type) {
    if (!type.create) {
        world().log().write("object: component type " + type.name + " cannot be created by name");
        return nullptr;
    }
    return attach(type.create(), &type, type.hooks, type.cppType.name());
}

Component* SceneObject::attach(std::unique_ptr<Component> c, const std::type_info& cppType, std::uint8_t hooks) {
    // Described by the registry this World loads content with, like components made from content.
    return attach(std::move(c), world().types().find(cppType), hooks, cppType.name());
}

}  // namespace rf
