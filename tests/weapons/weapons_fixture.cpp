/*
 * Builds a fresh game world for each test and gives the tests short ways to fill it, run it and
 * look into it. The constructor registers the component types first, then opens the world on the
 * test content and installs the engine modules into it. Tests add objects and templates, move time
 * on in steps of kFrame, and read the outcome from the scene, the log or a component's fields. The
 * receivers and reactions record the damage that reaches them.
 */
#include "weapons_fixture.hpp"

#include "mission/mission_types.hpp"
#include "platform/render/render.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "weapons/weapons_types.hpp"
#include "economy/economy_types.hpp"
#include "enemy/enemy_types.hpp"
#include "monetisation/monetisation_types.hpp"
#include "ui/ui_types.hpp"

namespace weapons_test {

// Hits are kept in order of arrival. The object reference is left unnamed and is not recorded, so
// tests cannot check it here.
void PartReceiver::ApplyDamage(float damage, rf::Vec3 attackDir, rf::Vec3 attackerPos, rf::Ref<rf::SceneObject>,
                               bool isPlayer, bool isExplosion) {
    calls.push_back({damage, attackDir, attackerPos, isPlayer, isExplosion});
}

void VehicleReceiver::ApplyDamage(float damage) { calls.push_back(damage); }

void CountingReactions::onWounded(rf::FpsPlayer&, float) { ++wounded; }
void CountingReactions::onLethalDamage(rf::FpsPlayer&) { ++lethal; }

namespace {
// Runs for every test against one process-wide registry, so the register functions have to cope
// with repeated calls.
void registerAll() {
    rf::TypeRegistry& r = rf::TypeRegistry::global();
    rf::registerPhysicsTypes(r);
    rf::registerAudioTypes(r);
    rf::registerWidgetsTypes(r);
    rf::registerInputTypes(r);
    rf::registerWaypointsTypes(r);
    rf::registerFpsTypes(r);
    rf::registerRenderTypes(r);
    registerEconomyTypes(r);
    registerMissionTypes(r);
    registerUiTypes(r);
    registerEnemyTypes(r);
    registerMonetisationTypes(r);
    registerWeaponsTypes(r);
}
}  // namespace

WeaponsTest::WeaponsTest() {
    registerAll();
    rf::WorldOptions options;
    // The two literals are joined at compile time, so ROUTEFIRE_TEST_DIR must be defined as a
    // quoted string.
    options.contentDir = ROUTEFIRE_TEST_DIR "/fixtures/weapons";
    world = std::make_unique<rf::World>(options);
    physics = &rf::installPhysics(*world);
    ui = &rf::installUi(*world);
    input = &rf::installInput(*world);
    fps = &rf::installFps(*world);
    rf::installAudio(*world, std::make_unique<rf::NullAudioDevice>());
}

void WeaponsTest::frames(int n) {
    for (int i = 0; i < n; ++i) world->step(kFrame);
}

void WeaponsTest::seconds(float s) {
    // The 1e-6 absorbs rounding in the summed time; without it a sum just short of the goal would
    // cost an extra frame. Whole frames are stepped, so the clock can end up to a frame late.
    const double until = world->time().gameTime + s - 1e-6;
    while (world->time().gameTime < until) world->step(kFrame);
}

rf::SceneObject* WeaponsTest::object(const std::string& name, const rf::Vec3& position, rf::SceneObject* parent) {
    rf::SceneObject* o = world->createObject(name, parent);
    o->transform().setPosition(position);
    return o;
}

rf::SceneObject* WeaponsTest::box(const std::string& name, const rf::Vec3& position, const rf::Vec3& size) {
    rf::SceneObject* o = object(name, position);
    o->transform().setLocalScale(size);
    o->addComponent<rf::BoxCollider>();
    return o;
}

rf::FpsPlayer* WeaponsTest::player(const rf::Vec3& feet) {
    rf::SceneObject* o = object("Player", feet);
    o->setTag("Player");
    // The capsule's centre is raised by 1, so the object's position marks the feet.
    o->addComponent<rf::CapsuleCollider>()->center = {0, 1, 0};
    return o->addComponent<rf::FpsPlayer>();
}

PartReceiver* WeaponsTest::part(const std::string& name, const rf::Vec3& position, const std::string& tag,
                                rf::SceneObject* parent) {
    rf::SceneObject* o = object(name, position, parent);
    o->setTag(tag);
    o->addComponent<rf::BoxCollider>();
    return o->addComponent<PartReceiver>();
}

rf::SpawnTemplate WeaponsTest::tmpl(const std::string& path) { return rf::SpawnTemplate(path, &world->content()); }

rf::Value WeaponsTest::call(rf::Component& c, const std::string& method, std::vector<rf::Value> args) {
    std::string error;
    auto result = rf::callMethod(c, method, args, error);
    // Records the failure without stopping the test, which goes on with an empty value.
    if (!result) ADD_FAILURE() << method << ": " << error;
    return result.value_or(rf::Value{});
}

nlohmann::json WeaponsTest::field(const rf::Component& c, const std::string& name) const {
    const rf::FieldInfo* f = c.typeInfo() != nullptr ? c.typeInfo()->findField(name) : nullptr;
    if (f == nullptr) {
        ADD_FAILURE() << "no field " << name;
        // This becomes a JSON null, and a get<float>() on it throws in the caller.
        return nullptr;
    }
    return f->save(static_cast<const rf::Component*>(&c));
}

// Searches the whole log of this world for a substring. A line counts once, however often the text
// occurs in it.
int WeaponsTest::logLines(const std::string& text) const {
    int n = 0;
    for (const std::string& l : world->log().lines())
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

int WeaponsTest::countNamed(const std::string& name) const {
    int n = 0;
    world->visitAll([&](rf::SceneObject& o) {
        // Objects already marked for destruction are left out, so a destroyed one stops counting
        // without a further step.
        if (o.name() == name && !o.destroyPending()) ++n;
        return true;
    });
    return n;
}

}  // namespace weapons_test
