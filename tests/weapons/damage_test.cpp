// Damage: blasts and who they reach, direct hits, the owner's colliders, the detonation timer,
// hit-point pools, ray shots, chains, pushes and debris.

#include "weapons/trail_line.hpp"
#include "weapons/ws_chain_damage.hpp"
#include "weapons/ws_damage.hpp"
#include "weapons/ws_damage_manager.hpp"
#include "weapons/ws_explosion.hpp"
#include "weapons/ws_explosion_object.hpp"
#include "weapons/ws_mover_missile.hpp"
#include "weapons/ws_ray_shoot.hpp"
#include "weapons/ws_weapon_launcher.hpp"
#include "weapons_fixture.hpp"

namespace weapons_test {
namespace {

// Counts the "OnDead" messages its object receives.
struct DeathListener : rf::Component {
    int deaths = 0;
    void OnDead() { ++deaths; }
    // Messages are sent by name, so the method is heard only because it is bound under the string
    // "OnDead".
    static void describe(rf::TypeBuilder<DeathListener>& t) { t.method("OnDead", &DeathListener::OnDead); }
};

class DamageTest : public WeaponsTest {
protected:
    // The fixture is constructed anew for every test, so this adds the same type under the same
    // name to the global registry repeatedly.
    DamageTest() { rf::TypeRegistry::global().add<DeathListener>("WeaponsTestDeathListener"); }

    // A warhead at `position` that has not started yet.
    template <class F>
    WS_Damage* warhead(const rf::Vec3& position, F&& setup) {
        // The test's own setup runs last and can override these defaults, as the detonation test
        // does when it turns Explosive off.
        return make<WS_Damage>("Warhead", position, [&](WS_Damage& d) {
            d.Explosive = true;
            d.ExplosionRadius = 5.0f;
            d.Damage = 30.0f;
            setup(d);
        });
    }
    // The scene of a blast: the player, two body parts of one enemy, an enemy with two colliders
    // on one object, a vehicle of two colliders, an explosive prop, and an enemy out of reach.
    struct Blastee {
        rf::FpsPlayer* player;
        PartReceiver* chest;
        PartReceiver* head;
        PartReceiver* twoColliders;
        VehicleReceiver* vehicle;
        rf::ExplosiveProp* prop;
        PartReceiver* far;
    };
    // Everything but Far lies within 5 units of a blast at (0, 1, 0): the truck's Bed, for
    // example, is 3 units away, while Far is about 30. Run a frame after this before setting off a
    // blast, as the tests do.
    Blastee blastScene() {
        Blastee b{};
        b.player = player({2, 0, 0});
        // The parent carries the Enemy tag but has no receiver of its own; only Chest and Head
        // below it record damage.
        rf::SceneObject* soldier = object("Soldier", {0, 0, 2});
        soldier->setTag("Enemy");
        b.chest = part("Chest", {0, 1, 2}, "Enemy", soldier);
        b.head = part("Head", {0, 2, 2}, "Enemy", soldier);
        b.twoColliders = part("Bulky", {-2, 0, 0});
        // The second collider on the same object, so a blast that counted colliders instead of
        // objects would damage it twice.
        b.twoColliders->object().addComponent<rf::SphereCollider>();
        rf::SceneObject* truck = object("Truck", {0, 0, -2});
        b.vehicle = truck->addComponent<VehicleReceiver>();
        // Both colliders are children and the receiver sits on the truck, so the blast has to
        // trace each collider up to the same vehicle and count it once.
        box("Cab", {0, 1, -2})->transform().setParent(&truck->transform());
        box("Bed", {0, 1, -3})->transform().setParent(&truck->transform());
        rf::SceneObject* barrel = box("Barrel", {1, 0, 1});
        b.prop = barrel->addComponent<rf::ExplosiveProp>();
        b.prop->hitPoints = 100.0f;
        b.far = part("Far", {0, 0, 30});
        return b;
    }
};

TEST_F(DamageTest, AnEnemyRocketHurtsOnlyThePlayerAndAPlayerRocketHurtsEveryoneOncePerObject) {
    for (bool playerBullet : {false, true}) {
        SCOPED_TRACE(playerBullet);
        Blastee b = blastScene();
        frames(1);
        WS_Damage* w = warhead({0, 1, 0}, [&](WS_Damage& d) { d.isPlayerBullet = playerBullet; });
        // The 6 are the player, Chest, Head, Bulky, the truck and the barrel. With an enemy's
        // rocket only the player remains, giving 1.
        EXPECT_EQ(w->ExplosionDamage(), playerBullet ? 6 : 1);
        EXPECT_FLOAT_EQ(b.player->hitPoints, 70.0f) << "the player takes the full damage, no fall-off";
        const std::size_t hits = playerBullet ? 1u : 0u;
        EXPECT_EQ(b.chest->calls.size(), hits);
        EXPECT_EQ(b.head->calls.size(), hits) << "each body part is damaged on its own";
        EXPECT_EQ(b.twoColliders->calls.size(), hits) << "an object with two colliders is damaged once";
        EXPECT_EQ(b.vehicle->calls.size(), hits) << "a vehicle of two colliders is damaged once";
        EXPECT_FLOAT_EQ(b.prop->hitPoints, playerBullet ? 70.0f : 100.0f);
        EXPECT_TRUE(b.far->calls.empty());
        if (playerBullet) {
            // The receiver gets the blast centre as the position and a zero direction. isPlayer
            // stays false even though this is the player's rocket.
            const PartReceiver::Call& c = b.chest->calls[0];
            EXPECT_FLOAT_EQ(c.damage, 30.0f);
            EXPECT_EQ(c.dir, rf::Vec3(0.0f));
            EXPECT_EQ(c.pos, rf::Vec3(0, 1, 0));
            EXPECT_FALSE(c.isPlayer);
            EXPECT_TRUE(c.isExplosion);
        }
        // The second pass builds the same scene again, so leftovers from the first would be hit
        // too and spoil the count. The roots are copied first because destroying may change the
        // list being walked.
        std::vector<rf::SceneObject*> roots;
        for (auto& r : world->roots()) roots.push_back(r.get());
        for (rf::SceneObject* r : roots) world->destroy(r);
        frames(1);
    }
}

TEST_F(DamageTest, IgnoredTagsAreNeverDamaged) {
    Blastee b = blastScene();
    frames(1);
    WS_Damage* w = warhead({0, 1, 0}, [](WS_Damage& d) {
        d.isPlayerBullet = true;
        d.IgnoreTag = {"Enemy", "Player"};
    });
    w->ExplosionDamage();
    EXPECT_TRUE(b.chest->calls.empty());
    EXPECT_TRUE(b.twoColliders->calls.empty());
    EXPECT_FLOAT_EQ(b.player->hitPoints, 100.0f);
    // The truck was given neither ignored tag, so it still takes its one hit. This shows that the
    // blast ran and that the empty results above come from the tags.
    EXPECT_EQ(b.vehicle->calls.size(), 1u);
}

TEST_F(DamageTest, PlayerDamageGoesThroughThePackageSoTheGameReactionsRun) {
    auto reactions = std::make_shared<CountingReactions>();
    fps->hooks.playerReactions = reactions;
    rf::FpsPlayer* p = player({1, 0, 0});
    frames(1);
    // The first blast takes 40 of 100 and leaves 60, which counts as a wound. The second deals 80,
    // more than what is left, so the lethal reaction runs instead.
    warhead({0, 1, 0}, [](WS_Damage& d) { d.Damage = 40.0f; })->ExplosionDamage();
    EXPECT_EQ(reactions->wounded, 1);
    warhead({0, 1, 0}, [](WS_Damage& d) { d.Damage = 80.0f; })->ExplosionDamage();
    EXPECT_EQ(reactions->lethal, 1);
    EXPECT_TRUE(p->isDead());
}

TEST_F(DamageTest, ImpactsDetonateUnlessTheTagIsIgnoredOrTheSameKind) {
    struct Case {
        const char* wallTag;
        bool detonates;
    };
    // Only Glass is put on the ignore list below, so the Projectile wall has to be spared by the
    // separate rule for objects of the same kind.
    for (const Case& c : {Case{"Untagged", true}, Case{"Glass", false}, Case{"Projectile", false}}) {
        SCOPED_TRACE(c.wallTag);
        rf::SceneObject* wall = box("Wall", {0, 10, 5}, {4, 4, 0.5f});
        wall->setTag(c.wallTag);
        frames(1);
        rf::SceneObject* r = world->spawn(tmpl("Weapons/Rocket"), {0, 10, 0}, rf::identityQuat());
        r->getComponent<WS_Damage>()->IgnoreTag = {"Glass"};
        // The reference becomes empty once the rocket is destroyed, so it doubles as the test for
        // a detonation without touching a dead pointer.
        rf::Ref<rf::SceneObject> rocket(r);
        seconds(1.0f);
        EXPECT_EQ(!rocket, c.detonates);
        // A rocket that passed the wall is still flying and must be removed, or it would carry
        // over into the next case.
        if (rocket) world->destroy(rocket.get());
        world->destroy(wall);
        frames(1);
    }
}

TEST_F(DamageTest, ADirectHitDamagesOnlyThePlayerAndSwitchesTheSphereOff) {
    rf::FpsPlayer* p = player({0, 0, 5});
    PartReceiver* enemy = part("Enemy", {3, 1, 5});
    frames(1);
    rf::SceneObject* shot = world->spawn(tmpl("Weapons/Bullet"), {0, 1, 5}, rf::identityQuat());
    WS_Damage* dmg = shot->getComponent<WS_Damage>();
    // The bound call names its target by hierarchy path, whereas the C++ call further down takes
    // the object itself.
    call(*dmg, "NormalDamage", {rf::Value{std::string("/Player")}});
    EXPECT_FLOAT_EQ(p->hitPoints, 90.0f);
    // With its sphere off, the spent shot can make no further contacts, so one bullet cannot deal
    // its damage twice.
    EXPECT_FALSE(shot->getComponent<rf::SphereCollider>()->enabled());
    dmg->NormalDamage(enemy->object());
    EXPECT_TRUE(enemy->calls.empty());
    // A real impact: a bullet flown into the player.
    rf::SceneObject* second = world->spawn(tmpl("Weapons/Bullet"), {0, 1, 1}, rf::identityQuat());
    rf::Ref<rf::SceneObject> flying(second);
    seconds(0.5f);
    EXPECT_FALSE(flying);
    // Two hits of 10 from 100. The first shot started inside the player, so a total of 80 also
    // shows that it did no more damage after its sphere went off.
    EXPECT_FLOAT_EQ(p->hitPoints, 80.0f);
}

TEST_F(DamageTest, TheOwnersCollidersNeverCollideWithItsProjectiles) {
    rf::SceneObject* tank = box("Tank", {0, 5, 0}, {3, 3, 3});
    rf::SceneObject* turret = box("Turret", {0, 7, 0});
    turret->transform().setParent(&tank->transform());
    frames(1);
    // Spawned at the centre of the tank's box, so the rocket overlaps its owner from the first
    // moment and would go off at once if the pair could collide.
    rf::SceneObject* r = world->spawn(tmpl("Weapons/Rocket"), {0, 5, 0}, rf::identityQuat());
    // The owner must be set before the first frame, because the ignored pairs are in place by the
    // end of it.
    r->getComponent<WS_Damage>()->Owner = rf::Ref<rf::SceneObject>(tank);
    rf::Ref<rf::SceneObject> rocket(r);
    frames(1);
    const rf::Collider* mine = r->getComponent<rf::Collider>();
    EXPECT_TRUE(physics->collisionIgnored(*mine, *tank->getComponent<rf::Collider>()));
    // The turret is a separate object below the tank, so the exclusion has to cover colliders in
    // the owner's children too.
    EXPECT_TRUE(physics->collisionIgnored(*mine, *turret->getComponent<rf::Collider>()));
    frames(5);
    EXPECT_TRUE(rocket) << "the rocket leaves its own tank without detonating";
    // The box is 3 deep and centred on z = 0, so past 1.5 the rocket has left it.
    EXPECT_GT(r->transform().position().z, 1.5f);
}

TEST_F(DamageTest, TheDetonationTimerCountsFromLaunchOnlyWithAnOwnerThatHasACollider) {
    struct Case {
        const char* name;
        bool ownerCollider;
        bool hitedActive;
        float timeActive;
        float detonatesAfter;  // seconds after the launch; < 0: never by time
    };
    // In the first case the 2 seconds do not count from the launch: with 3 seconds already played
    // they are over, and the warhead goes off at once. In the last case neither impact nor time
    // could ever set it off, so it also goes at once instead of staying for ever.
    const Case cases[] = {
        {"owner without a collider", false, true, 2.0f, 0.0f},
        {"owner with a collider", true, true, 2.0f, 2.0f},
        {"impact only", true, true, 0.0f, -1.0f},
        {"no impact and no time", true, false, 0.0f, 0.0f},
    };
    seconds(3.0f);  // the launches happen well into play
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rf::SceneObject* owner = c.ownerCollider ? box("Owner", {50, 0, 0}) : object("Owner", {50, 0, 0});
        WS_Damage* d = make<WS_Damage>("Timed", {0, 40, 0}, [&](WS_Damage& w) {
            w.Owner = rf::Ref<rf::SceneObject>(owner);
            w.HitedActive = c.hitedActive;
            w.TimeActive = c.timeActive;
        });
        rf::Ref<rf::SceneObject> o(&d->object());
        const float start = now();
        while (o && now() - start < 3.0f) frames(1);
        if (c.detonatesAfter < 0.0f) {
            EXPECT_TRUE(o);
        } else {
            EXPECT_FALSE(o);
            // The object disappears a frame after it detonates, hence the added kFrame. The
            // tolerance of two frames absorbs rounding in the stepped clock.
            EXPECT_NEAR(now() - start, c.detonatesAfter + kFrame, 2 * kFrame);
        }
        if (o) world->destroy(o.get());
        world->destroy(owner);
        frames(1);
    }
}

TEST_F(DamageTest, ADetonationSpawnsItsEffectForThreeSecondsAndHappensOnce) {
    WS_Damage* d = warhead({0, 30, 0}, [&](WS_Damage& w) {
        w.Effect = tmpl("Weapons/Muzzle");
        // The blast is switched off so that the effect is the only result being tested.
        w.Explosive = false;
    });
    // Both calls come before any frame runs, so the warhead still exists at the second one. The
    // single Muzzle shows that the repeat is refused, not that the object was already gone.
    d->Active();
    d->Active();
    EXPECT_EQ(countNamed("Muzzle"), 1);
    frames(1);
    EXPECT_EQ(countNamed("Warhead"), 0);
    seconds(3.1f);
    EXPECT_EQ(countNamed("Muzzle"), 0);
}

TEST_F(DamageTest, AHitPointPoolDiesOnTheDamageThatTakesItToZeroOrBelow) {
    struct Case {
        int hp;
        std::vector<int> hits;
        // The pool's own count of deaths, which can be higher than the number of OnDead messages
        // heard.
        int deaths;
        int hpAfter;
        int onDeadHeard;
    };
    // A second death happens on an object already being removed, which takes no more messages.
    const Case cases[] = {
        {100, {60}, 0, 40, 0},
        {100, {60, 40}, 1, 0, 1},
        {100, {150, 10}, 1, -50, 1},   // below 0 further damage is ignored
        {100, {100, 5}, 2, -5, 1},     // at exactly 0 a further hit dies again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hits.size());
        WS_DamageManager* pool = make<WS_DamageManager>("Crate", rf::Vec3(0.0f), [&](WS_DamageManager& m) {
            m.HP = c.hp;
            m.Effect = tmpl("Weapons/Muzzle");
        });
        DeathListener* listener = pool->object().addComponent<DeathListener>();
        // The hits land with no frame between them, so a pool that has just died is still there to
        // take the next one. With 100 HP, hits of 100 and 5 give 0 and then -5, two deaths in all.
        for (int h : c.hits) pool->ApplyDamage(h);
        EXPECT_EQ(pool->deaths(), c.deaths);
        EXPECT_EQ(listener->deaths, c.onDeadHeard) << "the first death sends OnDead";
        EXPECT_EQ(pool->HP, c.hpAfter);
        // Each death spawns its own effect, so the case with two deaths leaves two.
        EXPECT_EQ(countNamed("Muzzle"), c.deaths);
        world->destroy(&pool->object());
        frames(1);
        seconds(3.1f);
        // Clears any effect that is still around, because the next case counts Muzzle objects from
        // zero.
        world->visitAll([&](rf::SceneObject& o) {
            if (o.name() == "Muzzle") world->destroy(&o);
            return true;
        });
        frames(1);
    }
}

TEST_F(DamageTest, ARayShotDamagesWhatItHitsAndDrawsItsTrailToTheEnd) {
    struct Case {
        bool wall;
        rf::Vec3 end;
    };
    // The wall is centred at z = 10 and is 1 deep, so the ray stops at its near face, 9.5. With
    // nothing in the way the end point lies at z = 10000.
    for (const Case& c : {Case{true, {0, 1, 9.5f}}, Case{false, {0, 1, 10000}}}) {
        SCOPED_TRACE(c.wall);
        WS_DamageManager* pool = nullptr;
        if (c.wall) {
            rf::SceneObject* wall = box("Wall", {0, 1, 10});
            pool = wall->addComponent<WS_DamageManager>();
        }
        TrailLine* trail = make<TrailLine>("Trail", rf::Vec3(0.0f), [](TrailLine&) {});
        // Lets the wall and the trail start before the shot, which casts its ray in its first
        // frame.
        frames(1);
        WS_RayShoot* shot = make<WS_RayShoot>("Shot", {0, 1, 0}, [&](WS_RayShoot& s) {
            s.Damage = 25.0f;
            s.Explosion = tmpl("Weapons/Spark");
            s.TargetTag = {"Jeep"};
            s.Trail = rf::Ref<TrailLine>(trail);
            s.LifeTime = 0.5f;
        });
        frames(1);
        EXPECT_NEAR(glm::distance(shot->AimPoint, c.end), 0.0f, 1e-2f);
        EXPECT_EQ(trail->start, rf::Vec3(0, 1, 0));
        EXPECT_NEAR(glm::distance(trail->end, c.end), 0.0f, 1e-2f);
        if (pool) {
            // The pool starts with 100 HP and the shot deals 25.
            EXPECT_EQ(pool->HP, 75);
        }
        rf::SceneObject* spark = nullptr;
        world->visitAll([&](rf::SceneObject& o) {
            // Objects waiting to be destroyed can still be visited, so they are skipped to find
            // the spark of this shot.
            if (o.name() == "Spark" && !o.destroyPending()) spark = &o;
            return true;
        });
        ASSERT_NE(spark, nullptr);
        EXPECT_NEAR(glm::distance(spark->transform().position(), c.end), 0.0f, 1e-2f);
        // The shot hands its own target tags to the explosion it spawns.
        EXPECT_EQ(spark->getComponent<WS_WeaponBase>()->TargetTag, std::vector<std::string>{"Jeep"});
        seconds(0.6f);
        EXPECT_EQ(countNamed("Shot"), 0);
        world->destroy(spark);
        world->destroy(&trail->object());
        if (pool) world->destroy(&pool->object());
        frames(1);
    }
}

TEST_F(DamageTest, AChainGoesOnlyToEverNearerTargetsAndAtMostNumberChainPlusOne) {
    struct Case {
        const char* name;
        int targets;
        bool nearestFirst;
        bool withTemplate;
        int links;
        const char* log;
    };
    // Each link needs a target nearer than the one before. Nearest first starts at 10 and nothing
    // after it is nearer, so there is 1 link. Farthest first runs 60, 55, 50, 45, 40 and every
    // target counts, giving 5. Eight targets would give 8, but the limit stops the chain at 6.
    const Case cases[] = {
        {"five found nearest first", 5, true, true, 1, nullptr},
        {"five found farthest first", 5, false, true, 5, nullptr},
        {"eight found farthest first", 8, false, true, 6, nullptr},
        {"no targets", 0, false, true, 0, "the chain has no target"},
        {"no template", 3, false, false, 0, "no ChainObject template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<rf::SceneObject*> targets;
        for (int i = 0; i < c.targets; ++i) {
            // Targets are created in this order, and the expected counts depend on the search
            // meeting them in the same order. The small sideways step in x does not change which
            // one is nearer.
            const float d = c.nearestFirst ? 10.0f + 5.0f * i : 60.0f - 5.0f * i;
            rf::SceneObject* t = object("Target", {0.5f * i, 0, d});
            t->setTag("Enemy");
            targets.push_back(t);
        }
        WS_ChainDamage* chain = make<WS_ChainDamage>("Chain", rf::Vec3(0.0f), [&](WS_ChainDamage& ch) {
            if (c.withTemplate) ch.ChainObject = tmpl("Weapons/ChainLink");
        });
        frames(1);
        // Counted before the call below, which runs the search a second time and would spawn more
        // links.
        EXPECT_EQ(countNamed("ChainLink"), c.links);
        EXPECT_EQ(call(*chain, "Chain"), rf::Value{c.links}) << "the bound call runs the same search";
        if (c.log) {
            // One line from the chain's own start and one from the bound call. Each text belongs
            // to a single case, so lines from earlier cases do not add up.
            EXPECT_EQ(logLines(c.log), 2);
        }
        for (rf::SceneObject* t : targets) world->destroy(t);
        world->destroy(&chain->object());
        // Gives the spawned links time to expire, since the next case counts ChainLink objects
        // again.
        seconds(1.1f);
    }
}

TEST_F(DamageTest, AChainLinkLooksAtItsTargetAndInheritsTheOwnerAndTags) {
    rf::SceneObject* target = object("Target", {10, 0, 10});
    target->setTag("Enemy");
    rf::SceneObject* owner = object("Owner", rf::Vec3(0.0f));
    make<WS_ChainDamage>("Chain", rf::Vec3(0.0f), [&](WS_ChainDamage& ch) {
        ch.ChainObject = tmpl("Weapons/ChainLink");
        ch.Owner = rf::Ref<rf::SceneObject>(owner);
        ch.IgnoreTag = {"Friend"};
    });
    frames(1);
    rf::SceneObject* link = nullptr;
    world->visitAll([&](rf::SceneObject& o) {
        if (o.name() == "ChainLink") link = &o;
        return true;
    });
    ASSERT_NE(link, nullptr);
    // The target lies at 45 degrees between +x and +z, so a link left at its default facing would
    // give only about 0.71.
    EXPECT_NEAR(glm::dot(link->transform().forward(), glm::normalize(rf::Vec3(1, 0, 1))), 1.0f, 1e-5f);
    EXPECT_EQ(link->getComponent<WS_Damage>()->Owner.get(), owner);
    EXPECT_EQ(link->getComponent<WS_Damage>()->IgnoreTag, std::vector<std::string>{"Friend"});
}

TEST_F(DamageTest, AnExplosionWakesAndThrowsTheBodiesInItsRadiusOnly) {
    rf::SceneObject* near = box("Near", {2, 0, 0});
    rf::RigidBody* nearBody = near->addComponent<rf::RigidBody>();
    // Kinematic and without gravity, the body would ignore any push, so the explosion has to undo
    // both before its force can show.
    nearBody->isKinematic = true;
    nearBody->useGravity = false;
    rf::SceneObject* far = box("Far", {20, 0, 0});
    rf::RigidBody* farBody = far->addComponent<rf::RigidBody>();
    farBody->isKinematic = true;
    frames(1);
    make<WS_Explosion>("Boom", rf::Vec3(0.0f), [](WS_Explosion& e) {
        e.Force = 40;
        e.Radius = 5;
    });
    frames(1);
    EXPECT_FALSE(nearBody->isKinematic);
    EXPECT_TRUE(nearBody->useGravity);
    EXPECT_TRUE(farBody->isKinematic);
    // The flags change in the explosion's first frame, but the speed is read only after another
    // physics step has applied the push.
    frames(1);
    EXPECT_GT(nearBody->velocity().x, 0.5f) << "thrown away from the centre";
    // The body sits level with the centre, so a purely outward push would give no upward speed;
    // the lift is added by the explosion.
    EXPECT_GT(nearBody->velocity().y, 0.0f) << "and upward";
}

TEST_F(DamageTest, DebrisPiecesAreScaledThrownAndRemovedAfterTheirLifetime) {
    struct Case {
        bool randomScale;
        int scale;
        float minScale, maxScale;
    };
    // A fixed scale is used as it is, so 3 gives exactly 3. A random scale of 3 stays between 1
    // and 2, and a random scale of 1 can only give 1, never 0.
    for (const Case& c : {Case{false, 3, 3, 3}, Case{true, 3, 1, 2}, Case{true, 1, 1, 1}}) {
        SCOPED_TRACE(c.scale);
        // Num 0 at the start throws nothing; the pieces are then thrown by hand so their
        // places can be read before a physics step moves them.
        WS_ExplosionObject* maker = make<WS_ExplosionObject>("Debris maker", {0, 30, 0}, [&](WS_ExplosionObject& e) {
            e.Prefab = tmpl("Weapons/Debris");
            e.Num = 0;
            e.Scale = c.scale;
            e.RandomScale = c.randomScale;
            e.Force = {5, 5, 5};
            e.LifeTimeObject = 0.5f;
        });
        frames(1);
        EXPECT_EQ(countNamed("Debris"), 0);
        maker->Num = 6;
        // The return value is the number of pieces thrown. No frame runs between this and the
        // checks, so the offsets are the spawn places.
        EXPECT_EQ(maker->Throw(), 6);
        std::vector<rf::SceneObject*> pieces;
        world->visitAll([&](rf::SceneObject& o) {
            if (o.name() == "Debris" && !o.destroyPending()) pieces.push_back(&o);
            return true;
        });
        ASSERT_EQ(pieces.size(), 6u);
        for (rf::SceneObject* p : pieces) {
            const rf::Vec3 s = p->transform().localScale();
            EXPECT_GE(s.x, c.minScale);
            EXPECT_LE(s.x, c.maxScale);
            // One factor is used for all three axes, so the pieces keep their proportions.
            EXPECT_EQ(s.x, s.y);
            EXPECT_EQ(s.x, s.z);
            const rf::Vec3 offset = p->transform().position() - rf::Vec3(0, 30, 0);
            EXPECT_LE(std::abs(offset.x), 1.0f);
            EXPECT_LE(std::abs(offset.z), 1.0f);
            EXPECT_LE(offset.y, 1.9f);
            EXPECT_GE(offset.y, -1.0f);
        }
        seconds(0.6f);
        EXPECT_EQ(countNamed("Debris"), 0);
    }
}

TEST_F(DamageTest, DebrisPiecesThatCameToRestSleepOutTheirLifetime) {
    // Dropped just above the ground with a little push: within a second every piece lies
    // still. Bullet alone would keep them awake for two seconds of calm; resting debris sleeps
    // once it has been still for half a second, and is still removed at the end of its life.
    box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    WS_ExplosionObject* maker = make<WS_ExplosionObject>("Debris maker", {0, 0.3f, 0}, [&](WS_ExplosionObject& e) {
        e.Prefab = tmpl("Weapons/Debris");
        e.Num = 0;
        e.Scale = 1;
        e.Force = {0.2f, 0.2f, 0.2f};
        e.LifeTimeObject = 3.0f;
    });
    frames(1);
    maker->Num = 4;
    ASSERT_EQ(maker->Throw(), 4);
    // Raw pointers, valid only while the pieces live. They are read at 1.8 seconds, before the 3
    // second lifetime ends, and must not be used after the second wait.
    std::vector<rf::RigidBody*> bodies;
    world->visitAll([&](rf::SceneObject& o) {
        if (o.name() == "Debris" && !o.destroyPending()) bodies.push_back(o.getComponent<rf::RigidBody>());
        return true;
    });
    ASSERT_EQ(bodies.size(), 4u);
    // Shorter than the two seconds of calm Bullet needs by itself, so bodies found asleep here
    // must have been put to sleep by the earlier rule.
    seconds(1.8f);
    for (const rf::RigidBody* b : bodies) EXPECT_TRUE(b->isSleeping()) << "at rest since well before";
    // Brings the total to 3.3 seconds, just past the lifetime, and shows that sleeping pieces are
    // removed as well.
    seconds(1.5f);
    EXPECT_EQ(countNamed("Debris"), 0);
}

TEST_F(DamageTest, ARocketWhoseOwnerIsGoneBeforeItLandsStillBurstsOnItsTarget) {
    rf::FpsPlayer* p = player({0, 0, 15});
    rf::SceneObject* truck = box("Truck", {0, 1, 0}, {2, 1, 3});
    WS_WeaponLauncher* gun = make<WS_WeaponLauncher>("Gun", {0, 1, 2}, [&](WS_WeaponLauncher& l) {
        l.Missile = tmpl("Weapons/Rocket");
        // Without spread the rocket flies straight along +z to the player at z = 15.
        l.Spread = 0.0f;
    }, truck);
    seconds(0.3f);
    gun->Shoot();
    rf::Ref<rf::SceneObject> rocket(world->find("/Rocket"));
    ASSERT_TRUE(rocket);
    // The launcher is a child of the truck, and the rocket's owner is the truck, not the gun.
    EXPECT_EQ(rocket->getComponent<WS_Damage>()->Owner.get(), truck);
    // The gun goes with its parent, so its pointer must not be used from here on.
    world->destroy(truck);
    frames(1);
    EXPECT_TRUE(rocket) << "the rocket flies on without its owner";
    EXPECT_FALSE(rocket->getComponent<WS_Damage>()->Owner);
    const float start = now();
    while (rocket && now() - start < 3.0f) frames(1);
    EXPECT_FALSE(rocket) << "it burst instead of flying for ever";
    EXPECT_LT(now() - start, 1.5f) << "on impact, not at the end of its life";
    EXPECT_FLOAT_EQ(p->hitPoints, 70.0f);
}

TEST_F(DamageTest, ARocketFiredByThePlayersFirearmKnowsThePlayerAsItsOwner) {
    rf::FpsPlayer* p = player({0, 0, 0});
    rf::Firearm* firearm = make<rf::Firearm>("RPGLauncher", {0.3f, 1.4f, 0.4f}, [&](rf::Firearm& f) {
        f.projectile = tmpl("Weapons/Rocket");
        f.magazineSize = 1;
        f.ammoInMagazine = 1;
    }, &p->object());
    // Switched off while the holder is added, so its weapon list is filled before it wakes.
    p->object().setActive(false);
    rf::WeaponHolder* holder = p->object().addComponent<rf::WeaponHolder>();
    holder->weapons = {rf::Ref<rf::SceneObject>(&firearm->object())};
    p->object().setActive(true);
    seconds(1.0f);  // the launcher is drawn
    ASSERT_TRUE(firearm->Fire());
    rf::SceneObject* rocket = world->find("/Rocket");
    ASSERT_NE(rocket, nullptr);
    // The damage and the mover each keep an owner, and both must name the player, not the launcher
    // object that fired.
    EXPECT_EQ(rocket->getComponent<WS_Damage>()->Owner.get(), &p->object());
    EXPECT_EQ(rocket->getComponent<WS_MoverMissile>()->Owner.get(), &p->object());
    frames(3);
    EXPECT_FLOAT_EQ(p->hitPoints, 100.0f) << "the player's own capsule does not set it off";
}

}  // namespace
}  // namespace weapons_test
