// Fast small bodies (projectiles) take the package's short cuts through a step where nothing is
// in their reach. The game must see what Bullet's own step shows it: each flight below is flown
// twice, once with every step Bullet's own and once with the short cuts, and the projectile's
// path and its hit (step, object, point, normal) must match bit for bit.

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/physics/physics.hpp"
#include "platform/physics/physics_bullet.hpp"
#include "platform/physics/sweep_world_bullet.hpp"

namespace rf {
namespace {

// What a flight showed the game.
struct Outcome {
    std::vector<Vec3> path;  // the projectile's position after each step, while it flew
    int hitStep = -1;
    std::string hitObject;
    Vec3 point{0.0f}, normal{0.0f};
    int skippedPredictions = 0;
};

// Flies its object straight along `velocity`, set again each physics step (as a bullet's mover
// does), and ends the flight at the first contact (as a projectile's warhead does).
struct Flyer : Component {
    Vec3 velocity{0.0f};
    Outcome* out = nullptr;
    const int* step = nullptr;
    void OnPhysicsTick() override { object().getComponent<RigidBody>()->setVelocity(velocity); }
    void OnHit(const ContactInfo& c) override {
        if (out->hitStep >= 0) return;
        out->hitStep = *step;
        out->hitObject = c.other ? c.other->name() : "?";
        out->point = c.point;
        out->normal = c.normal;
        world().destroy(&object());
    }
};

// Moves its kinematic block along `velocity` from where it stands.
struct Slider : Component {
    Vec3 velocity{0.0f};
    void OnPhysicsTick() override {
        transform().setPosition(transform().position() + velocity * Time::kFixedStep);
    }
};

struct Flight {
    World world;
    PhysicsWorld& physics;
    SceneObject* projectile = nullptr;
    int step = 0;

    explicit Flight(bool shortcuts) : physics(installPhysics(world)) {
        static_cast<physics_detail::SweepWorld&>(physics.backend().dynamicsWorld()).useShortcuts(shortcuts);
    }
    SceneObject* box(const std::string& name, const Vec3& at, const Vec3& size) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        o->addComponent<BoxCollider>()->size = size;
        return o;
    }
    Outcome out;
    SceneObject* fire(const Vec3& from, const Vec3& velocity, float radius = 0.05f) {
        projectile = world.createObject("Projectile");
        projectile->transform().setPosition(from);
        projectile->addComponent<SphereCollider>()->radius = radius;
        auto* rb = projectile->addComponent<RigidBody>();
        rb->mass = 0.05f;
        rb->useGravity = false;
        auto* f = projectile->addComponent<Flyer>();
        f->velocity = velocity;
        f->out = &out;
        f->step = &step;
        return projectile;
    }
    physics_detail::SweepWorld& sweeps() {
        return static_cast<physics_detail::SweepWorld&>(physics.backend().dynamicsWorld());
    }
};

struct Case {
    const char* name;
    std::function<void(Flight&)> build;           // scenery and the shot
    std::function<void(Flight&, int)> duringStep;  // called before each step (may be empty)
    const char* expectedHit;                       // "" for a flight that meets nothing
};

Outcome fly(const Case& c, bool shortcuts) {
    Flight f(shortcuts);
    c.build(f);
    const Ref<SceneObject> shot(f.projectile);
    for (f.step = 0; f.step < 60 && shot; ++f.step) {
        if (c.duringStep) c.duringStep(f, f.step);
        f.world.step(Time::kFixedStep);
        f.out.skippedPredictions += f.sweeps().lastSkippedPredictions();
        if (shot) f.out.path.push_back(shot->transform().position());
    }
    return f.out;
}

const std::vector<Case>& cases() {
    static const std::vector<Case> table{
        {"free flight",
         [](Flight& f) {
             f.box("Ground", {0, -0.5f, 0}, {40, 1, 40});
             f.fire({0, 5, -15}, {0, 0, 80});
         },
         {}, ""},
        {"head-on into a wall",
         [](Flight& f) {
             f.box("Wall", {0, 1, 10}, {4, 4, 0.2f});
             f.fire({0, 1, -10}, {0, 0, 80});
         },
         {}, "Wall"},
        {"grazing a wall",
         [](Flight& f) {
             f.box("Wall", {1.5f, 1, 20}, {0.2f, 4, 30});
             f.fire({0, 1, -10}, {3, 0, 80});
         },
         {}, "Wall"},
        {"clipping the edge of a post",
         [](Flight& f) {
             f.box("Post", {0.12f, 1, 10}, {0.2f, 4, 0.2f});
             f.fire({0, 1, -10}, {0, 0, 80});
         },
         {}, "Post"},
        {"a rocket clipping the edge of a post",
         [](Flight& f) {
             f.box("Post", {0.22f, 1, 10}, {0.2f, 4, 0.2f});
             f.fire({0, 1, -10}, {0, 0, 40}, 0.25f);
         },
         {}, "Post"},
        {"across a moving kinematic block",
         [](Flight& f) {
             SceneObject* block = f.box("Block", {-7.6f, 1, 10}, {1, 1, 1});
             block->addComponent<RigidBody>()->isKinematic = true;
             block->addComponent<Slider>()->velocity = {30, 0, 0};
             f.fire({0, 1, -10}, {0, 0, 80});
         },
         {}, "Block"},
        {"into a body asleep on the ground",
         [](Flight& f) {
             f.box("Ground", {0, -0.5f, 0}, {40, 1, 40});
             SceneObject* crate = f.box("Crate", {0, 0.5f, 10}, {1, 1, 1});
             crate->addComponent<RigidBody>()->mass = 5;
             f.fire({0, 0.5f, -10}, {0, 0, 80});
         },
         [](Flight& f, int step) {
             if (step == 1) f.world.find("/Crate")->getComponent<RigidBody>()->sleep();
         },
         "Crate"},
        {"a target destroyed in flight",
         [](Flight& f) {
             f.box("Target", {0, 1, 5}, {2, 2, 2});
             f.box("Wall", {0, 1, 20}, {4, 4, 0.2f});
             f.fire({0, 1, -10}, {0, 0, 80});
         },
         [](Flight& f, int step) {
             if (step == 5) f.world.destroy(f.world.find("/Target"));
         },
         "Wall"},
        {"owner colliders ignored",
         [](Flight& f) {
             SceneObject* owner = f.box("Owner", {0, 1, -10}, {1, 2, 1});
             SceneObject* barrel = f.world.createObject("Barrel", owner);
             barrel->transform().setPosition({0, 1, -9});
             barrel->addComponent<BoxCollider>()->size = {0.3f, 0.3f, 1.5f};
             f.box("Wall", {0, 1, 10}, {4, 4, 0.2f});
             SceneObject* shot = f.fire({0, 1, -10}, {0, 0, 80});
             auto* mine = shot->getComponent<SphereCollider>();
             for (Collider* c : owner->getComponentsInChildren<Collider>(true)) f.physics.ignoreCollision(*mine, *c);
         },
         {}, "Wall"},
    };
    return table;
}

class ProjectileFlight : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ProjectileFlight, ShowsTheGameWhatBulletsOwnStepShows) {
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    const Outcome bullet = fly(c, false);
    const Outcome ours = fly(c, true);
    // The flight is the one meant: it hits what it should (or nothing) in Bullet's own step.
    EXPECT_EQ(bullet.hitObject, c.expectedHit);
    EXPECT_EQ(bullet.skippedPredictions, 0);
    // Far from everything the short cut was taken, or the comparison below says nothing.
    EXPECT_GT(ours.skippedPredictions, 0);
    EXPECT_EQ(ours.hitStep, bullet.hitStep);
    EXPECT_EQ(ours.hitObject, bullet.hitObject);
    EXPECT_EQ(ours.point, bullet.point);
    EXPECT_EQ(ours.normal, bullet.normal);
    ASSERT_EQ(ours.path.size(), bullet.path.size());
    for (std::size_t i = 0; i < ours.path.size(); ++i) EXPECT_EQ(ours.path[i], bullet.path[i]) << "step " << i;
}

INSTANTIATE_TEST_SUITE_P(Flights, ProjectileFlight, ::testing::Range<std::size_t>(0, cases().size()),
                         [](const auto& info) {
                             std::string n = cases()[info.param].name;
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

}  // namespace
}  // namespace rf
