#include "fps_test_util.hpp"

#include <cmath>

#include "core/reflection.hpp"
#include "core/value.hpp"
#include "platform/ai/ai.hpp"
#include "platform/input/input.hpp"
#include "platform/render/render.hpp"
#include "platform/widgets/widgets.hpp"

namespace rf::test {

// Content (prefabs and the range) names these types; register them once for the binary.
[[maybe_unused]] static const bool registered = [] {
    // The lambda runs while the binary's statics are initialised, so the types are in the global
    // registry before gtest starts a test.
    TypeRegistry& r = TypeRegistry::global();
    registerPhysicsTypes(r);
    registerWidgetsTypes(r);
    registerInputTypes(r);
    registerFpsTypes(r);
    registerAiTypes(r);
    registerRenderTypes(r);
    return true;
}();

bool RecordingReactions::ignoresDamage(FpsPlayer& p) {
    // The journal must be set before the first call, as it is used without a null check;
    // installReactions does that.
    journal->push_back("ignores? hp " + formatFloat(p.hitPoints));
    return ignore;
}

// What the health text shows, for checking when the reactions run relative to the display.
static std::string shown(const FpsPlayer& p) { return p.healthText ? " text " + p.healthText->text : ""; }

// The text is read during the call, so a line such as "wounded 65 text 75" shows that the display
// had not been updated yet.
void RecordingReactions::onWounded(FpsPlayer& p, float hitPoints) {
    journal->push_back("wounded " + formatFloat(hitPoints) + shown(p));
}

void RecordingReactions::onLethalDamage(FpsPlayer& p) {
    journal->push_back("lethal hp " + formatFloat(p.hitPoints) + shown(p) + (p.isDead() ? " dead" : " alive"));
}

void TestReceiver::ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Ref<SceneObject> attacker,
                               bool isPlayer, bool isExplosion) {
    // The attacker's name is copied now, so a test can still read it after the attacker is
    // destroyed.
    calls.push_back({damage, attackDir, attackerPos, attacker, attacker ? attacker->name() : "", isPlayer, isExplosion});
    // The journal is optional here: with none set, the hit is still kept in calls.
    if (journal) journal->push_back("damage " + object().name() + " " + formatFloat(damage));
}

void TestVehicle::ApplyDamage(float damage) {
    calls.push_back(damage);
    if (journal) journal->push_back("vehicle " + object().name() + " " + formatFloat(damage));
}

void TestShell::isAmmoLeftEqualToBeltCount(int ammo) {
    if (journal) journal->push_back("belt " + std::to_string(ammo));
}
void TestShell::CallEventRGPLauncher() {
    if (journal) journal->push_back("launcher");
}
void TestShell::CallEventShellReload() {
    if (journal) journal->push_back("shell reload");
}

// The world is declared before the two references, so it is already built when the installers
// receive it.
FpsTest::FpsTest() : physics(installPhysics(world)), fps(installFps(world)) {}

void FpsTest::frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kFrame);
}

void FpsTest::seconds(float s) {
    // Summed frame times can land a hair under the target; the 1e-6 slack keeps that from costing
    // an extra frame. The loop ends on game time, so it needs a running clock: tests that set the
    // time scale to 0 count frames instead.
    const double until = world.time().gameTime + s - 1e-6;
    while (world.time().gameTime < until) world.step(kFrame);
}

SceneObject* FpsTest::object(const std::string& name, const Vec3& position, int layer) {
    SceneObject* o = world.createObject(name);
    o->transform().setPosition(position);
    o->setLayer(layer);
    return o;
}

SceneObject* FpsTest::box(const std::string& name, const Vec3& position, const Vec3& size, int layer) {
    SceneObject* o = object(name, position, layer);
    o->addComponent<BoxCollider>()->size = size;
    return o;
}

SceneObject* FpsTest::ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }

TestReceiver* FpsTest::receiver(const std::string& name, const Vec3& position, int layer, bool trigger) {
    SceneObject* o = object(name, position, layer);
    auto* c = o->addComponent<BoxCollider>();
    // Centre 1 and height 2 make the box span 0 to 2 above the position, which is therefore the
    // volume's foot.
    c->center = Vec3(0, 1, 0);
    c->size = Vec3(1, 2, 1);
    c->isTrigger = trigger;
    auto* r = o->addComponent<TestReceiver>();
    r->journal = &journal;
    return r;
}

PlayerRig FpsTest::makePlayer(const Vec3& feet, const std::vector<GunSetup>& guns) {
    PlayerRig rig;
    SceneObject* o = object("Player", feet, kPlayerLayer);
    o->setTag("Player");
    auto* capsule = o->addComponent<CapsuleCollider>();
    capsule->radius = 0.4f;
    capsule->height = 1.8f;
    // Half of the 1.8 height, so the capsule's bottom sits exactly at the feet position.
    capsule->center = Vec3(0, 0.9f, 0);
    rig.head = world.createObject("Head", o);
    rig.head->transform().setLocalPosition({0, 1.65f, 0});
    rig.head->addComponent<Camera>();
    // The rack hangs under the head, so the guns follow the view as it tilts.
    SceneObject* rack = world.createObject("Weapons", rig.head);
    rig.player = o->addComponent<FpsPlayer>();
    rig.player->head = Ref<SceneObject>(rig.head);
    rig.walker = o->addComponent<FpsWalker>();
    rig.walker->bobAmount = 0.0f;  // a steady eye height
    rig.look = o->addComponent<FpsLook>();
    rig.holder = o->addComponent<WeaponHolder>();
    for (const GunSetup& g : guns) {
        SceneObject* w = world.createObject(g.name, rack);
        Firearm* f = w->addComponent<Firearm>();
        f->damage = g.damage;
        f->fireRate = g.fireRate;
        f->fireModes = {g.mode};
        f->magazineSize = g.magazine;
        f->ammoInMagazine = g.ammo;
        f->reserveAmmo = g.reserve;
        f->reloadTime = g.reloadTime;
        f->spread = f->aimSpread = f->spreadPerShot = 0.0f;
        f->recoil = 0.0f;
        rig.holder->weapons.emplace_back(w);
        rig.guns.push_back(f);
    }
    // No frame has run yet, so a test can still change the components before their first step.
    return rig;
}

// The hooks share ownership of the object, and the local pointer ends here: the returned reference
// is good until playerReactions is reset or replaced.
RecordingReactions& FpsTest::installReactions() {
    auto r = std::make_shared<RecordingReactions>();
    r->journal = &journal;
    fps.hooks.playerReactions = r;
    return *r;
}

int FpsTest::logLines(const std::string& text) const {
    int n = 0;
    // Each matching line adds 1, however many times the text occurs in it.
    for (const auto& line : world.log().lines()) n += line.find(text) != std::string::npos;
    return n;
}

}  // namespace rf::test
