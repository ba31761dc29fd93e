// FpsWalker: a kinematic capsule moved with swept spheres.
//
// Index
//   1. per-frame driver (input, speeds, crouch, jump)
//   2. horizontal collide-and-slide
//   3. vertical motion and ground contact
//   4. capsule, collider and head upkeep

#include "platform/fps/fps_walker.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/fps/fps_player.hpp"
#include "platform/physics/physics.hpp"

namespace rf {

namespace {

constexpr int kSlideIterations = 4;
// Sizes the array in slide; a very tall capsule gets no more spheres than this, only wider gaps
// between them.
constexpr int kMaxSweepCentres = 4;
constexpr float kTerminalSpeed = 50.0f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kDeadEyeHeight = 0.35f;  // where the view ends up after death
constexpr float kDeadEyeSpeed = 1.5f;    // how fast it gets there, units per second
constexpr float kColliderStep = 0.05f;   // height change that rebuilds the collider
constexpr float kFallbackRadius = 0.4f;  // the capsule used when the content's makes no sense
constexpr float kFallbackHeight = 1.8f;
constexpr float kFallbackCrouch = 1.1f;

// `v` moved toward `target` by at most `maxDelta`.
Vec3 moveToward(const Vec3& v, const Vec3& target, float maxDelta) {
    const Vec3 d = target - v;
    const float len = glm::length(d);
    // Lands exactly on the target once it is within reach, so the speed never overshoots. From 0
    // toward 4 with a step of 0.4 the result is 0.4.
    return len <= maxDelta || len == 0.0f ? target : v + d * (maxDelta / len);
}

}  // namespace

// ---- 1. per-frame driver ----

FpsPlayer* FpsWalker::player() const {
    return player_.get(world().layoutVersion(), [this] { return object().getComponent<FpsPlayer>(); });
}

// Each sweep in this class uses this mask. On layer 0 nothing is removed, so the player's own
// collider stays among the things that can block it.
unsigned FpsWalker::mask() const {
    unsigned m = static_cast<unsigned>(collisionMask);
    if (object().layer() != 0) m &= ~layerBit(object().layer());
    return m;
}

bool FpsWalker::walkable(const Vec3& normal) const {
    // Compares cosines: at 45 degrees normal.y must reach about 0.707. The small tolerance keeps
    // ground exactly at the limit from flickering between walkable and steep through rounding.
    return normal.y >= std::cos(glm::radians(std::clamp(slopeLimit, 0.0f, 89.0f))) - 1e-4f;
}

float FpsWalker::eyeHeight() const { return currentHeight_ - eyeOffset + bobOffset_ - landDip_; }

void FpsWalker::checkSettings() {
    const bool badRadius = !std::isfinite(radius) || radius <= 0.0f;
    const bool badHeight = badRadius || !std::isfinite(height) || height < 2.0f * radius;
    const bool badCrouch = !std::isfinite(crouchHeight) || crouchHeight <= 0.0f;
    if (!badHeight && !badCrouch) {
        // Here height is known to be at least two radii, which keeps the clamp bounds in order.
        // With radius 0.4 a crouchHeight of 0.5 becomes 0.8, the shortest capsule that still holds
        // its sphere.
        crouchHeight = std::clamp(crouchHeight, 2.0f * radius, height);
        return;
    }
    world().log().write("FpsWalker " + object().path() + ": radius " + formatFloat(radius) + ", height " +
                        formatFloat(height) + " and crouchHeight " + formatFloat(crouchHeight) +
                        " make no capsule (a radius above 0, heights of two radii or more); using " +
                        formatFloat(kFallbackRadius) + ", " + formatFloat(kFallbackHeight) + " and " +
                        formatFloat(kFallbackCrouch));
    // All three sizes are replaced together, even when just one was bad, so that they fit each
    // other.
    radius = kFallbackRadius;
    height = kFallbackHeight;
    crouchHeight = kFallbackCrouch;
}

void FpsWalker::OnBegin() {
    checkSettings();
    // The settings must be checked first, since the height chosen here shapes the collider and
    // head right after. The zero time step places the head without advancing the bob.
    currentHeight_ = crouched_ ? crouchHeight : height;
    updateCollider();
    updateHead(0.0f);
}

void FpsWalker::OnLateTick() {
    const float dt = world().time().deltaTime;
    if (dt <= 0.0f) return;
    PhysicsWorld* physics = world().service<PhysicsWorld>();
    if (physics == nullptr) {
        if (!warned_) world().log().write("FpsWalker " + object().path() + ": no physics service, the player cannot move");
        warned_ = true;
        return;
    }
    FpsPlayer* player = this->player();
    static const FpsInput kNoInput{};
    const bool alive = player == nullptr || !player->isDead();
    // A dead player is still stepped, with empty input, so the body slows down, falls and lands,
    // and updateHead can lower the view.
    step(player != nullptr && alive ? player->input : kNoInput, dt, *physics);
    // Cleared only after a step, so a request must be renewed for each move; one made while time
    // stands still waits for the next step.
    sprint = false;
}

// The order matters: stance and jump settle the speed and the grounded flag, then the velocity is
// updated, then slide moves sideways, and moveVertically finds the ground at the new place. Height
// and head follow last, from the final velocity and ground state.
void FpsWalker::step(const FpsInput& in, float dt, PhysicsWorld& physics) {
    // Walking input, cut below the dead zone and at most 1 long.
    Vec2 move(in.moveX, in.moveY);
    if (!std::isfinite(move.x) || !std::isfinite(move.y)) move = Vec2(0.0f);
    const float moveLen = glm::length(move);
    // Only input longer than 1 is shortened, so a diagonal of (1, 1) is no faster than straight
    // ahead, while a half-pushed stick still walks slowly.
    if (moveLen < std::max(0.0f, in.deadzone)) move = Vec2(0.0f);
    else if (moveLen > 1.0f) move /= moveLen;

    // Reacts to the press, not the hold: crouchHeld_ keeps last frame's value, so holding the
    // button toggles once.
    if (in.crouchHold && !crouchHeld_) setCrouched(!crouched_);
    crouchHeld_ = in.crouchHold;

    const bool wantSprint = (sprint || in.sprintHold) && move.y > 0.3f;
    // Sprinting tries to stand up first. Under a low ceiling setCrouched refuses, the player stays
    // crouched, and the next line leaves sprinting off.
    if (wantSprint && crouched_) setCrouched(false);
    sprinting_ = wantSprint && grounded_ && !crouched_;

    if (in.jumpPress) {
        // A jump press while crouched only stands the player up; leaving the ground takes another
        // press.
        if (crouched_) setCrouched(false);
        else if (grounded_) {
            // Take-off speed for the wanted apex, v = sqrt(2 * g * h): gravity 20 and height 1.1
            // give sqrt(44), about 6.6 units per second.
            velocity_.y = std::sqrt(2.0f * std::max(0.0f, gravity) * std::max(0.0f, jumpHeight));
            grounded_ = false;
        }
    }

    // The wanted horizontal velocity, relative to the body's yaw.
    Vec3 forward = transform().forward();
    // Flattened and normalized again, so a tilted body neither walks slower nor into the ground.
    // If it points straight up or down, a fixed forward stands in, as a zero vector cannot be
    // normalized.
    forward.y = 0.0f;
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : kForward;
    const Vec3 right(forward.z, 0.0f, -forward.x);
    float speed = crouched_ ? crouchSpeed : (sprinting_ ? sprintSpeed : walkSpeed);
    if (move.y < 0.0f) speed *= backwardScale;
    const Vec3 wanted = (right * move.x + forward * move.y) * std::max(0.0f, speed);
    const Vec3 horizontal(velocity_.x, 0.0f, velocity_.z);
    // Also sets how fast the player stops, since without input the wanted velocity is zero. With
    // the defaults the change is 24 units/s² on the ground and 6 in the air.
    const float accel = std::max(0.0f, acceleration) * (grounded_ ? 1.0f : std::clamp(airControl, 0.0f, 1.0f));
    const Vec3 newHorizontal = moveToward(horizontal, wanted, accel * dt);
    velocity_.x = newHorizontal.x;
    velocity_.z = newHorizontal.z;
    // Gravity works only in the air, so a grounded player keeps a vertical speed of 0 and
    // moveVertically relies on its snap distance to follow the ground down.
    if (!grounded_) velocity_.y = std::max(-kTerminalSpeed, velocity_.y - std::max(0.0f, gravity) * dt);

    const bool wasGrounded = grounded_;
    // Taken before the move, because moveVertically zeroes the vertical speed on landing. Below, a
    // landing at 5 units per second dips the view by 0.06, and from 12.5 on the dip stays at 0.15.
    const float fallSpeed = -velocity_.y;
    slide(Vec3(velocity_.x, 0.0f, velocity_.z) * dt, physics);
    moveVertically(dt, wasGrounded, physics);
    if (grounded_ && !wasGrounded && fallSpeed > 2.0f) landDip_ = std::min(0.15f, fallSpeed * 0.012f);

    // Crouch transitions ease the capsule height; rising waits for headroom.
    const float target = crouched_ ? crouchHeight : height;
    if (currentHeight_ != target) {
        // The min and max end exactly on the target, so the inequality test above turns false and
        // the transition finishes.
        const float next = currentHeight_ < target ? std::min(target, currentHeight_ + crouchRate * dt)
                                                   : std::max(target, currentHeight_ - crouchRate * dt);
        // Shrinking needs no room. A rise that is blocked keeps the current height and is tried
        // again next frame.
        if (next < currentHeight_ || headroomFor(next, physics)) currentHeight_ = next;
        updateCollider();
    }
    updateHead(dt);
}

bool FpsWalker::setCrouched(bool crouch) {
    if (crouch == crouched_) return crouched_;
    if (!crouch) {
        PhysicsWorld* physics = world().service<PhysicsWorld>();
        // Tests the full standing height, not just the next bit of it, so the player does not
        // start to rise where it cannot finish. Only the flag changes here; step eases the height
        // afterwards.
        if (physics != nullptr && !headroomFor(height, *physics)) return crouched_;
    }
    crouched_ = crouch;
    return crouched_;
}

void FpsWalker::teleport(const Vec3& position) {
    transform().setPosition(position);
    velocity_ = Vec3(0.0f);
    // The next step looks for ground without the snap distance, so a player placed above the floor
    // falls to it instead of being pulled down.
    grounded_ = false;
}

// ---- 2. horizontal collide-and-slide ----

int FpsWalker::sweepCentres(float* out, int max) const {
    const float top = std::max(radius, currentHeight_ - radius);
    // The lowest sphere's bottom sits at the step offset, so ledges below it do not block. With
    // the defaults the centres are 0.75, 1.075 and 1.4; crouched at 1.1, low and top meet at 0.7
    // and one sphere is left.
    const float low = std::min(radius + std::max(0.0f, stepOffset), top);
    const int n = std::clamp(1 + static_cast<int>(std::ceil((top - low) / std::max(radius, 0.05f))), 1, max);
    for (int i = 0; i < n; ++i) out[i] = n == 1 ? top : low + (top - low) * static_cast<float>(i) / (n - 1);
    return n;
}

// Moves up to the nearest hit, removes the part of the remaining move that points into it, and
// repeats with the rest, so a corner can turn the move more than once. Whatever is left after the
// last pass is dropped.
void FpsWalker::slide(Vec3 delta, PhysicsWorld& physics) {
    float centres[kMaxSweepCentres];
    const int count = sweepCentres(centres, kMaxSweepCentres);
    Vec3 feet = transform().position();
    for (int iter = 0; iter < kSlideIterations; ++iter) {
        const float len = glm::length(delta);
        if (len < 1e-5f) break;
        const Vec3 dir = delta / len;
        std::optional<RaycastHit> nearest;
        for (int i = 0; i < count; ++i) {
            // Reaches skinWidth beyond the move, so a wall is noticed before the gap to it is used
            // up: with a hit at 0.05 and a skin of 0.02 the feet advance 0.03.
            auto hit = physics.sphereCast(feet + Vec3(0.0f, centres[i], 0.0f), radius, dir, len + skinWidth, mask(),
                                          QueryTriggers::Ignore);
            if (hit && (!nearest || hit->distance < nearest->distance)) nearest = hit;
        }
        if (!nearest) {
            feet += delta;
            break;
        }
        const float moved = std::max(0.0f, nearest->distance - skinWidth);
        feet += dir * moved;
        if (RigidBody* body = nearest->rigidBody.get(); body != nullptr && !body->isKinematic && pushForce > 0.0f)
            body->addForce(dir * pushForce * world().time().deltaTime, ForceMode::Impulse);
        // Only the part of the move that goes into the surface stops. The sweeps start above
        // the step offset, so what they meet is a wall (edges report unreliable normals, hence
        // the flattening); ground and slopes are the vertical pass's business.
        Vec3 n(nearest->normal.x, 0.0f, nearest->normal.z);
        if (glm::length(n) < 1e-4f) n = -dir;
        n = glm::normalize(n);
        Vec3 rest = delta - dir * moved;
        rest -= n * glm::dot(rest, n);
        delta = rest;
        const float into = glm::dot(Vec3(velocity_.x, 0.0f, velocity_.z), n);
        // The velocity loses its inward part too, or the player would keep pressing into the wall
        // with speed it no longer has. Velocity already leading away is kept.
        if (into < 0.0f) {
            velocity_.x -= n.x * into;
            velocity_.z -= n.z * into;
        }
    }
    transform().setPosition(feet);
}

// ---- 3. vertical motion and ground contact ----

void FpsWalker::moveVertically(float dt, bool wasGrounded, PhysicsWorld& physics) {
    Vec3 feet = transform().position();
    if (velocity_.y > 0.0f) {
        float rise = velocity_.y * dt;
        const Vec3 top = feet + Vec3(0.0f, std::max(radius, currentHeight_ - radius), 0.0f);
        // The sweep starts from the capsule's top sphere. Hitting a ceiling ends the rise at once,
        // so gravity starts the fall in the next frame.
        if (auto hit = physics.sphereCast(top, radius, kUp, rise + skinWidth, mask(), QueryTriggers::Ignore)) {
            rise = std::max(0.0f, hit->distance - skinWidth);
            velocity_.y = 0.0f;
        }
        feet.y += rise;
        grounded_ = false;
        transform().setPosition(feet);
        return;
    }
    const float fall = -velocity_.y * dt;
    // Only a player who stood on the ground is pulled down, by up to one step height, which keeps
    // the feet on descending stairs and slopes. After a jump it is 0, so landing is not early by a
    // whole step.
    const float snap = wasGrounded ? std::max(0.0f, stepOffset) : 0.0f;
    // Starts the sphere above the highest step, so one downward sweep finds both steps and floor.
    // With the defaults the lift is 0.77, and a step 0.3 high is hit at 0.07: contact is 0.77 -
    // 0.07 - 0.4 = 0.3 above the feet.
    const float lift = radius + std::max(0.0f, stepOffset) + skinWidth;
    const Vec3 start = feet + Vec3(0.0f, lift, 0.0f);
    const float reach = lift - radius + fall + snap + skinWidth;
    auto hit = physics.sphereCast(start, radius, -kUp, reach, mask(), QueryTriggers::Ignore);
    if (!hit) {
        feet.y -= fall;
        grounded_ = false;
        transform().setPosition(feet);
        return;
    }
    const float contact = start.y - hit->distance - radius;
    if (walkable(hit->normal)) {
        feet.y = contact;  // up onto a step, or down onto the ground
        grounded_ = true;
        velocity_.y = 0.0f;
    } else {
        // Too steep to stand on (or only an edge in front): never lifted by it, slide off it.
        feet.y = std::min(feet.y, contact);
        grounded_ = false;
        Vec3 away(hit->normal.x, 0.0f, hit->normal.z);
        if (glm::length(away) > 1e-4f) {
            away = glm::normalize(away);
            // Pushes harder the steeper the surface: a normal.y of 0.5 gives half of gravity
            // sideways. The grounded flag stays off, so the fall keeps gaining speed too.
            velocity_ += away * std::max(0.0f, gravity) * (1.0f - hit->normal.y) * dt;
        }
        velocity_.y = std::min(0.0f, velocity_.y);
    }
    transform().setPosition(feet);
}

bool FpsWalker::headroomFor(float targetHeight, PhysicsWorld& physics) const {
    if (targetHeight <= currentHeight_) return true;
    // Sweeps only the space between the current top and the wanted one, as the capsule already
    // fills what lies below.
    const Vec3 top = transform().position() + Vec3(0.0f, std::max(radius, currentHeight_ - radius), 0.0f);
    return !physics.sphereCast(top, radius, kUp, targetHeight - currentHeight_ + skinWidth, mask(),
                               QueryTriggers::Ignore);
}

// ---- 4. capsule, collider and head upkeep ----

void FpsWalker::updateCollider() const {
    CapsuleCollider* capsule = object().getComponent<CapsuleCollider>();
    if (capsule == nullptr) return;
    // Mid-transition the shape is rebuilt only every kColliderStep; at rest it matches exactly.
    const bool atRest = currentHeight_ == height || currentHeight_ == crouchHeight;
    if (!atRest && std::abs(capsule->height - currentHeight_) < kColliderStep) return;
    // Half the height up, because the object's origin is at the feet: 1.8 gives 0.9.
    const Vec3 center(0.0f, currentHeight_ * 0.5f, 0.0f);
    if (capsule->height == currentHeight_ && capsule->radius == radius && capsule->center == center) return;
    capsule->radius = radius;
    capsule->height = currentHeight_;
    capsule->center = center;
    capsule->direction = 1;
}

void FpsWalker::updateHead(float dt) {
    FpsPlayer* player = this->player();
    SceneObject* head = player != nullptr ? player->head.get() : nullptr;
    // Bob and landing dip are updated before the head is checked, so eyeHeight stays current even
    // without one.
    const float speed = glm::length(Vec3(velocity_.x, 0.0f, velocity_.z));
    if (grounded_ && speed > 0.3f && bobAmount > 0.0f && walkSpeed > 0.0f) {
        const float pace = speed / walkSpeed;
        // Wrapped at one full turn, where the sine repeats, so the phase stays small without a
        // jump in the view.
        bobPhase_ = std::fmod(bobPhase_ + dt * bobFrequency * kTwoPi * pace, kTwoPi);
        bobOffset_ = std::sin(bobPhase_) * bobAmount * std::min(1.5f, pace);
    } else {
        // Exponential decay fades the bob at the same rate whatever the frame length.
        bobOffset_ *= std::exp(-10.0f * dt);
    }
    landDip_ *= std::exp(-8.0f * dt);
    // Without a separate head nothing is placed, since moving the player's own object would shift
    // the feet. A head also implies a player, so the pointer is valid below.
    if (head == nullptr || head == &object()) return;
    Vec3 local = head->transform().localPosition();
    // After death the view sinks from where it was instead of following the capsule: from 1.65 to
    // 0.35 at 1.5 units per second takes about 0.87 seconds.
    if (player->isDead()) local.y = std::max(kDeadEyeHeight, local.y - kDeadEyeSpeed * dt);
    else local.y = eyeHeight();
    head->transform().setLocalPosition(local);
}

void FpsWalker::describe(TypeBuilder<FpsWalker>& t) {
    t.field("walkSpeed", &FpsWalker::walkSpeed);
    t.field("sprintSpeed", &FpsWalker::sprintSpeed);
    t.field("crouchSpeed", &FpsWalker::crouchSpeed);
    t.field("backwardScale", &FpsWalker::backwardScale);
    t.field("acceleration", &FpsWalker::acceleration);
    t.field("airControl", &FpsWalker::airControl);
    t.field("jumpHeight", &FpsWalker::jumpHeight);
    t.field("gravity", &FpsWalker::gravity);
    t.field("radius", &FpsWalker::radius);
    t.field("height", &FpsWalker::height);
    t.field("crouchHeight", &FpsWalker::crouchHeight);
    t.field("crouchRate", &FpsWalker::crouchRate);
    t.field("eyeOffset", &FpsWalker::eyeOffset);
    t.field("stepOffset", &FpsWalker::stepOffset);
    t.field("slopeLimit", &FpsWalker::slopeLimit);
    t.field("skinWidth", &FpsWalker::skinWidth);
    t.field("pushForce", &FpsWalker::pushForce);
    t.field("bobAmount", &FpsWalker::bobAmount);
    t.field("bobFrequency", &FpsWalker::bobFrequency);
    t.field("collisionMask", &FpsWalker::collisionMask);
    t.field("sprint", &FpsWalker::sprint);
    // Content calls this by the name Crouch, but it toggles, so a second call stands the player up
    // again.
    t.method("Crouch", &FpsWalker::ToggleCrouch);
    t.method("IsGrounded", &FpsWalker::grounded);
    t.method("IsCrouched", &FpsWalker::crouched);
    t.method("IsSprinting", &FpsWalker::sprinting);
}

}  // namespace rf
