#pragma once
// Shared set-up for the first-person package tests: a World with physics and the package's
// hooks service, a player built in code the way the Fps/Player prefab is laid out, and game
// stand-ins that record every call the package makes into the game.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/fps/fps.hpp"
#include "platform/physics/physics.hpp"
#include "platform/widgets/camera.hpp"

namespace rf::test {

// The order of everything the package called into the game, one line per call.
using Journal = std::vector<std::string>;

// The game's damage reactions, recording each step; `ignore` plays a completed mission.
struct RecordingReactions : PlayerDamageReactions {
    Journal* journal = nullptr;
    bool ignore = false;
    bool ignoresDamage(FpsPlayer& p) override;
    void onWounded(FpsPlayer& p, float hitPoints) override;
    void onLethalDamage(FpsPlayer& p) override;
};

// A hit volume of the game's enemies.
struct TestReceiver : Component, DamageReceiver {
    Journal* journal = nullptr;
    struct Call {
        float damage;
        Vec3 dir;
        Vec3 pos;
        Ref<SceneObject> attacker;
        std::string attackerName;  // at the time of the call ("" for none)
        bool isPlayer;
        bool isExplosion;
    };
    std::vector<Call> calls;
    void ApplyDamage(float damage, Vec3 attackDir, Vec3 attackerPos, Ref<SceneObject> attacker, bool isPlayer,
                     bool isExplosion) override;
};

// An enemy vehicle.
struct TestVehicle : Component, VehicleDamageReceiver {
    Journal* journal = nullptr;
    std::vector<float> calls;
    void ApplyDamage(float damage) override;
};

// The weapon's shell display: records the calls and the rounds it was told about.
struct TestShell : Component, ShellHandle {
    Journal* journal = nullptr;
    void isAmmoLeftEqualToBeltCount(int ammo) override;
    void CallEventRGPLauncher() override;
    void CallEventShellReload() override;
};

// A player built in code.
struct PlayerRig {
    FpsPlayer* player = nullptr;
    FpsWalker* walker = nullptr;
    FpsLook* look = nullptr;
    WeaponHolder* holder = nullptr;
    SceneObject* head = nullptr;
    std::vector<Firearm*> guns;  // one per weapon, in weapon-index order
    SceneObject& object() const { return player->object(); }
    FpsInput& input() const { return player->input; }
};

// Firearm settings that make shots exact: no spread, no recoil.
struct GunSetup {
    std::string name = "Gun";
    float damage = 10.0f;
    float fireRate = 0.1f;
    FireMode mode = FireMode::Semi;
    int magazine = 10;
    int ammo = 10;
    int reserve = 20;
    float reloadTime = 1.0f;
};

class FpsTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60.0f;
    static constexpr int kPlayerLayer = 9;

    FpsTest();

    void frames(int n);
    // Steps whole frames until `s` more game seconds have passed.
    void seconds(float s);
    float now() const { return static_cast<float>(world.time().gameTime); }

    SceneObject* object(const std::string& name, const Vec3& position, int layer = 0);
    SceneObject* box(const std::string& name, const Vec3& position, const Vec3& size, int layer = 0);
    // The 40 x 1 x 40 ground whose top is y = 0.
    SceneObject* ground();
    // A hit volume (box, 1 x 2 x 1 centred 1 above `position`) with a TestReceiver.
    TestReceiver* receiver(const std::string& name, const Vec3& position, int layer = kEnemyHitLayer,
                           bool trigger = false);

    // The player at `feet`, facing +Z, with one weapon per setup (none: no weapons).
    PlayerRig makePlayer(const Vec3& feet, const std::vector<GunSetup>& guns = {GunSetup{}});

    // Installs recording reactions (and returns them).
    RecordingReactions& installReactions();

    // How many log lines mention `text`.
    int logLines(const std::string& text) const;

    World world{WorldOptions{.contentDir = ROUTEFIRE_CONTENT_DIR}};
    PhysicsWorld& physics;
    FpsService& fps;
    Journal journal;
};

}  // namespace rf::test
