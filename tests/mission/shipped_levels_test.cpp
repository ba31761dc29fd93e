// The shipped gameplay scene as the director and the enemies will meet it: a level for every
// mission's level index, complete per-wave data, waves of real enemies (rifle and rocket
// soldiers, vehicles in some levels), routes the player and every soldier can walk on the
// navmesh, and difficulty that does not fall from one level to the next.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "core/prefs_store.hpp"
#include "core/world.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_health.hpp"
#include "mission/enemy_vahicle_controller.hpp"
#include "mission/level_manager.hpp"
#include "mission/mission_manager.hpp"
#include "mission_fixture.hpp"
#include "platform/animation/animation.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/waypoints/waypoints.hpp"

namespace {

using mission_test::registerGameTypes;

// Checks the shipped content as data: the menu scene supplies the mission catalogue, the gameplay
// scene supplies the director's level table, and the navigation service answers whether its routes
// can be walked. The tests read that state and play nothing, so they depend on SetUp stopping
// before the director opens a level. Conditions that later lines dereference or index by are
// asserted, while the remaining ones are expectations, so one run can list several content errors.
class ShippedLevels : public ::testing::Test {
protected:
    ShippedLevels() {
        // The types are registered in the constructor, which runs before SetUp, so they are known
        // when the scenes are loaded.
        registerGameTypes();
        rf::registerPhysicsTypes(rf::TypeRegistry::global());
        rf::registerNavigationTypes(rf::TypeRegistry::global());
        rf::registerInputTypes(rf::TypeRegistry::global());
        rf::registerAnimationTypes(rf::TypeRegistry::global());
    }

    // The menu scene (for the mission catalogue), then the gameplay scene, before the director's
    // first frame: everything stands as the file lays it out.
    void SetUp() override {
        rf::WorldOptions options;
        options.contentDir = ROUTEFIRE_CONTENT_DIR;
        options.prefs = &prefs;
        world_ = std::make_unique<rf::World>(options);
        // The services are installed before the first scene is loaded, so its components find them
        // from the start.
        rf::installAudio(*world_, std::make_unique<rf::NullAudioDevice>());
        rf::installInput(*world_);
        rf::installPhysics(*world_);
        // Kept for the path and position queries that the tests make themselves.
        nav = &rf::installNavigation(*world_);
        rf::installFps(*world_);
        ASSERT_TRUE(world_->loadScene("MainMenuUI"));
        // The manager is asserted after one step, once the menu scene has had a frame.
        world_->step(1.0f / 60);
        ASSERT_NE(MissionManager::Instance(), nullptr);
        // Taken before the gameplay scene is loaded, so the tests do not have to go back to the
        // manager for it.
        catalogue = MissionManager::Instance()->TotalMissions;
        // The lambda runs only when the assert fails, and adds the world's log to the message so
        // that a broken scene file names its own problem.
        ASSERT_TRUE(world_->loadScene("GamePlay_Final_2")) << [this] {
            std::string all;
            for (const std::string& l : world_->log().lines()) all += l + "\n";
            return all;
        }();
        // Exactly one step: with a second one the director would open its level, and the check
        // that waves are still inactive would no longer see the file's own layout.
        world_->step(1.0f / 60);  // the scene is live; the director opens its level next frame
        rf::SceneObject* o = world_->find("/LevelManager");
        ASSERT_NE(o, nullptr);
        director = o->getComponent<Level_Manager>();
        ASSERT_NE(director, nullptr);
    }

    // True when the navmesh holds a complete way from `from` to within `slack` of `to`.
    bool walkable(const rf::Vec3& from, const rf::Vec3& to, float slack = 0.5f) {
        const rf::NavPath p = nav->findPath(from, to);
        // A partial path does not count as a way. The check for no corners must come before
        // back(), which needs a non-empty list.
        if (p.status != rf::NavPathStatus::Complete || p.corners.empty()) return false;
        const rf::Vec3 end = p.corners.back();
        // Only the ground distance counts; a difference in height between the path's end and the
        // target is ignored.
        const float dx = end.x - to.x, dz = end.z - to.z;
        // Compares squares and so needs no root. With a slack of 0.5 the limit is 0.25: an offset
        // of 0.3 on both axes gives 0.18 and passes, 0.4 on both gives 0.32 and fails.
        return dx * dx + dz * dz <= slack * slack;
    }

    // Lists the direct children, not deeper descendants. The pointers are borrowed from the group
    // and hold only as long as it keeps those children.
    static std::vector<rf::SceneObject*> members(const rf::SceneObject& group) {
        std::vector<rf::SceneObject*> out;
        for (const auto& c : group.children()) out.push_back(c.get());
        return out;
    }

    // Declared before the world, which is given a pointer to it; members are destroyed in reverse
    // order, so the store outlives the world.
    rf::MemoryPrefsStore prefs;
    std::unique_ptr<rf::World> world_;
    rf::Navigation* nav = nullptr;
    Level_Manager* director = nullptr;
    std::vector<MissionManager::Mission> catalogue;
};

TEST_F(ShippedLevels, EveryMissionsLevelIndexHasALevelEveryLevelAMissionAndThereAreAtLeastEight) {
    const std::size_t levels = director->TotalLevels.size();
    EXPECT_GE(levels, 8u);
    ASSERT_FALSE(catalogue.empty());
    // The longest mission decides which level indices can be reached. With 8 levels, missions of 8
    // and 5 entries pass; a longest of 7 would leave the last level unused, and 9 would point past
    // the table.
    std::size_t longest = 0;
    for (const MissionManager::Mission& m : catalogue) {
        EXPECT_LE(m.MSG.size(), levels) << m.MissionName << " has more levels than the scene";
        longest = std::max(longest, m.MSG.size());
    }
    EXPECT_EQ(longest, levels) << "some levels are out of every mission's reach";
}

TEST_F(ShippedLevels, EachLevelHasCompleteWaveDataOfRealEnemiesAndAWayForThePlayer) {
    for (std::size_t i = 0; i < director->TotalLevels.size(); ++i) {
        const Level_Manager::Level& lvl = director->TotalLevels[i];
        // Adds the level's index and name to each failure below, as the loop runs the same checks
        // for all levels.
        SCOPED_TRACE("level " + std::to_string(i) + " " + lvl.LevelName);
        ASSERT_TRUE(lvl.CurrentLevel);
        ASSERT_TRUE(lvl.PlayerStartPos);
        // The number of waves is the yardstick for the tables below that hold one entry per wave.
        const std::size_t waves = lvl.Enemies.size();
        ASSERT_GE(waves, 2u);
        for (std::size_t w = 0; w < waves; ++w) {
            ASSERT_TRUE(lvl.Enemies[w]) << "wave " << w;
            const rf::SceneObject& group = *lvl.Enemies[w];
            EXPECT_FALSE(group.activeSelf()) << "wave " << w << " must wait for the director";
            // The wave must hang directly under its own level's object; a group placed under
            // another level fails here.
            EXPECT_EQ(group.transform().parent(), &lvl.CurrentLevel->transform()) << "wave " << w;
            ASSERT_FALSE(group.children().empty()) << "wave " << w;
            for (rf::SceneObject* e : members(group)) {
                EXPECT_TRUE(e->compareTag("Enemy")) << e->path();
                const bool soldier = e->getComponent<Enemy_Health>() != nullptr;
                const bool vehicle = e->getComponent<Enemy_VahicleController>() != nullptr;
                // True when exactly one of the two components is present. An enemy with both or
                // with neither fails.
                EXPECT_TRUE(soldier != vehicle) << e->path() << " reports exactly one death";
            }
        }
        if (lvl.isPlayerMove) {
            ASSERT_EQ(lvl.PlayerMove.size(), waves);
            // A non-zero entry marks a wave with a move, and each move uses up one route position.
            // Flags of 1, 0, 1 need at least two positions; spare ones are allowed.
            const auto moves = std::count_if(lvl.PlayerMove.begin(), lvl.PlayerMove.end(), [](int v) { return v != 0; });
            ASSERT_GE(lvl.PlayerPos.size(), static_cast<std::size_t>(moves));
            // The route is tested leg by leg, each leg starting where the one before ended, so a
            // gap in the middle is found even if the last position can be reached from the start.
            rf::Vec3 at = lvl.PlayerStartPos->transform().position();
            for (std::size_t k = 0; k < lvl.PlayerPos.size(); ++k) {
                ASSERT_TRUE(lvl.PlayerPos[k]) << "route position " << k;
                const rf::Vec3 next = lvl.PlayerPos[k]->transform().position();
                EXPECT_TRUE(walkable(at, next)) << "no way on foot to route position " << k;
                at = next;
            }
        }
        if (lvl.isPlayerOnVahicle) {
            ASSERT_TRUE(lvl.VahicleMover);
            // The ride needs a path for every wave, as the loop below checks entry by entry.
            ASSERT_EQ(lvl.VahilcePath.size(), waves);
            for (std::size_t w = 0; w < waves; ++w) EXPECT_TRUE(lvl.VahilcePath[w]) << "ride path " << w;
            // Compares addresses, so the start position must be a direct child of the moving
            // vehicle.
            EXPECT_EQ(lvl.PlayerStartPos->transform().parent(), &lvl.VahicleMover->object().transform())
                << "the seat rides with the vehicle";
        }
        // Walking and riding may be combined, but a level with neither would leave the player at
        // the start.
        EXPECT_TRUE(lvl.isPlayerMove || lvl.isPlayerOnVahicle) << "the player must get through the level";
        if (lvl.isEnemyVahicleDroper) {
            ASSERT_TRUE(lvl.EnemyVahilce);
            // One entry per wave, as with the other wave tables.
            ASSERT_EQ(lvl.VahicleStartWaveNo.size(), waves);
        }
    }
}

TEST_F(ShippedLevels, SoldiersStandOnTheNavmeshAndReachTheirPatrolAndCoverPoints) {
    for (std::size_t i = 0; i < director->TotalLevels.size(); ++i) {
        const Level_Manager::Level& lvl = director->TotalLevels[i];
        SCOPED_TRACE("level " + std::to_string(i) + " " + lvl.LevelName);
        int rifles = 0, rockets = 0;
        for (const rf::Ref<rf::SceneObject>& group : lvl.Enemies) {
            for (rf::SceneObject* e : members(*group)) {
                Enemy_Controller* c = e->getComponent<Enemy_Controller>();
                // Enemies without this controller, such as vehicles, do not walk and are left out
                // of the counts and the route checks.
                if (c == nullptr) continue;
                if (c->isRocketLauncher) {
                    ++rockets;
                    EXPECT_TRUE(c->RocketLauncher) << e->path() << " has no launcher";
                } else {
                    ++rifles;
                }
                const rf::Vec3 spawn = e->transform().position();
                // The soldier may stand at most 0.5 from the navmesh, the same tolerance that
                // walkable() uses by default for a path's end.
                EXPECT_TRUE(nav->samplePosition(spawn, 0.5f).has_value()) << e->path() << " stands off the navmesh";
                // Both routes go through the same checks, and each must exist before its positions
                // are read.
                for (const rf::Ref<rf::PathContainer>& route : {c->walkingPints, c->AttackingPoints}) {
                    ASSERT_TRUE(route) << e->path() << " lacks a patrol or cover route";
                    const std::vector<rf::Vec3> points = route->positions();
                    EXPECT_FALSE(points.empty()) << route->object().path();
                    // Every point is tested from the spawn position rather than from the point
                    // before it, so each one must be reachable on its own.
                    for (const rf::Vec3& p : points)
                        EXPECT_TRUE(walkable(spawn, p)) << e->path() << " cannot reach a point of " << route->object().path();
                }
            }
        }
        // Counted per level, so a level of rockets alone fails just like one of rifles alone.
        EXPECT_GT(rifles, 0);
        EXPECT_GT(rockets, 0) << "every level mixes rocket soldiers in";
    }
}

TEST_F(ShippedLevels, VehiclesAndARideAppearAndDifficultyNeverFalls) {
    int vehicleLevels = 0, rides = 0, transports = 0;
    // These carry the values of the level before. Starting from zero lets the first level pass
    // with any strength.
    int lastCount = 0;
    float lastHealth = 0.0f, lastDamage = 0.0f;
    for (std::size_t i = 0; i < director->TotalLevels.size(); ++i) {
        const Level_Manager::Level& lvl = director->TotalLevels[i];
        SCOPED_TRACE("level " + std::to_string(i) + " " + lvl.LevelName);
        int count = 0, vehicles = 0;
        float health = 0.0f, damage = 0.0f;
        for (const rf::Ref<rf::SceneObject>& group : lvl.Enemies) {
            for (rf::SceneObject* e : members(*group)) {
                ++count;
                if (e->getComponent<Enemy_VahicleController>() != nullptr) ++vehicles;
                // The highest value stands for the level, so a few weaker soldiers beside a strong
                // one do not count as a drop. Enemies without the component leave the maximum as
                // it is.
                if (const Enemy_Health* h = e->getComponent<Enemy_Health>()) health = std::max(health, h->enemyHealth);
                if (const Enemy_Controller* c = e->getComponent<Enemy_Controller>()) damage = std::max(damage, c->Damage);
            }
        }
        // A level counts once, however many vehicles it holds.
        vehicleLevels += vehicles > 0;
        rides += lvl.isPlayerOnVahicle;
        transports += lvl.isEnemyVahicleDroper;
        // Equal values pass: counts of 6, 6, 8 are fine, while 6, 8, 7 fail at the third level.
        EXPECT_GE(count, lastCount) << "fewer enemies than the level before";
        EXPECT_GE(health, lastHealth) << "weaker soldiers than the level before";
        EXPECT_GE(damage, lastDamage) << "softer bullets than the level before";
        lastCount = count;
        lastHealth = health;
        lastDamage = damage;
    }
    EXPECT_GE(vehicleLevels, 3);
    EXPECT_GE(rides, 1);
    EXPECT_GE(transports, 1);
    const Level_Manager::Level& first = director->TotalLevels.front();
    const Level_Manager::Level& last = director->TotalLevels.back();
    // The loop above accepts levels that stay equal, so this strict comparison makes sure the game
    // does grow from its first level to its last.
    EXPECT_GT(last.Enemies.size(), first.Enemies.size()) << "the last level has more waves than the first";
}

}  // namespace
