/*
 * Decides at intervals whether the enemy has a target and tells its hub. The tick calls
 * CarryOutDection, which gathers nearby colliders and passes the tagged ones to
 * CanPotentialTargetBeSeen; that casts the sight line, keeps its hit and raises the matching hub
 * event. Activation has to find the hub first, because the checks do nothing without it.
 */
#include "enemy/enemy_detection.hpp"

#include "core/log.hpp"
#include "core/object.hpp"
#include "core/random.hpp"
#include "core/world.hpp"
#include "enemy/enemy_master.hpp"
#include "platform/physics/physics.hpp"

void Enemy_Detection::OnActivate() {
    enemyMaster = Enemy_Master::onObjectOf(*this);
    myTranform = rf::Ref<rf::SceneObject>(&object());
    // Drawn anew at each activation, so the checks of enemies activated together drift apart.
    checkRate = world().random().range(0.8f, 1.2f);
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) {
        reportMissingHub(*this, warned_);
        return;
    }
    hub->EventEnemyDie.add(this, &Enemy_Detection::DisableThis);
    // Kept apart from enemyMaster, a field content can change, so that OnDeactivate unsubscribes
    // from the very hub subscribed to here.
    subscribed_ = hub;
}

void Enemy_Detection::OnDeactivate() {
    if (Enemy_Master* hub = subscribed_.get()) hub->EventEnemyDie.remove(this, &Enemy_Detection::DisableThis);
    subscribed_.reset();
}

void Enemy_Detection::OnTick() { CarryOutDection(); }

void Enemy_Detection::CarryOutDection() {
    const float now = static_cast<float>(world().time().gameTime);
    if (!(now > nextCheck)) return;
    // Counted from now and set before the tests below, so a check that finds no hub also waits its
    // full interval and a long frame causes no burst. A check at 10.0 with a rate of 0.9 allows
    // the next one after 10.9.
    nextCheck = now + checkRate;
    Enemy_Master* hub = enemyMaster.get();
    if (hub == nullptr) return;
    rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    if (physics == nullptr) {
        if (!warnedPhysics_) world().log().write("Enemy_Detection: " + object().path() + ": no physics service; it sees nothing");
        warnedPhysics_ = true;
        return;
    }
    const auto found = physics->overlapSphere(transform().position(), detectionRadius,
                                              static_cast<rf::LayerMask>(playerLayer));
    if (found.empty()) {
        hub->CallEventEnemyLostTarget();
        return;
    }
    for (const rf::Ref<rf::Collider>& c : found) {
        rf::Collider* collider = c.get();
        if (collider == nullptr || !collider->object().compareTag("Player")) continue;
        // Stops at the first candidate seen, because a blocked one later in the list would raise
        // the lost event and clear the target just set.
        if (CanPotentialTargetBeSeen(rf::Ref<rf::SceneObject>(&collider->object()))) break;
    }
}

bool Enemy_Detection::CanPotentialTargetBeSeen(rf::Ref<rf::SceneObject> potentialTarget) {
    Enemy_Master* hub = enemyMaster.get();
    rf::SceneObject* candidate = potentialTarget.get();
    rf::PhysicsWorld* physics = world().service<rf::PhysicsWorld>();
    // Cleared first, so that a line touching nothing does not leave the previous hit to be read.
    hit = rf::RaycastHit{};
    if (candidate != nullptr && physics != nullptr) {
        rf::SceneObject* eye = head ? head.get() : &object();
        if (auto h = physics->lineCast(eye->transform().position(), candidate->transform().position(),
                                       static_cast<rf::LayerMask>(sightLayer))) {
            hit = *h;
            // The first object touched must be the candidate itself. A wall in between fails this
            // test, and so does a line that touches nothing, so sightLayer has to include the
            // candidate's layer.
            if (hit.object.get() == candidate) {
                if (hub) hub->CallEventEnemySetNavTarget(potentialTarget);
                return true;
            }
        }
    }
    // A missing candidate, a missing physics service and a blocked line all end here.
    if (hub) hub->CallEventEnemyLostTarget();
    return false;
}

void Enemy_Detection::DisableThis() { setEnabled(false); }

bool Enemy_Detection::seenByPath(const std::string& path) {
    return CanPotentialTargetBeSeen(rf::Ref<rf::SceneObject>(world().find(path)));
}

std::string Enemy_Detection::lastHitPath() const {
    rf::SceneObject* o = hit.object.get();
    return o ? o->path() : "";
}

void Enemy_Detection::describe(rf::TypeBuilder<Enemy_Detection>& t) {
    using D = Enemy_Detection;
    t.field("enemyMaster", &D::enemyMaster);
    t.field("myTranform", &D::myTranform);
    t.field("head", &D::head);
    t.field("playerLayer", &D::playerLayer);
    t.field("sightLayer", &D::sightLayer);
    t.field("checkRate", &D::checkRate);
    t.field("nextCheck", &D::nextCheck);
    t.field("detectionRadius", &D::detectionRadius);
    t.method("CarryOutDection", &D::CarryOutDection);
    t.method("CanPotentialTargetBeSeen", &D::seenByPath);
    t.method("DisableThis", &D::DisableThis);
    t.method("hit", &D::lastHitPath);
}
