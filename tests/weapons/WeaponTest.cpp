// The weapon: triggers, the fire rate, reloads from the shared stock, the
// automatic reload after the last round, hit-scan hits, tracers, damage,
// and projectile shots from the weapon's own pool.
#include <algorithm>

#include "engine/physics/RigidBody.h"
#include "engine/render/LineRenderer.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Target.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

class WeaponTest : public WeaponWorld {
 protected:
  // A (switched off) manager holding one weapon with these fields and `stock`
  // rounds of type 0.
  Weapon& holding(const std::string& fields, int stock) {
    weaponTemplate("Gun", R"("ammoType": 0, )" + fields);
    manager = &shooter({"Gun"}, R"([{"ammoType": 0, "amount": )" + std::to_string(stock) + "}]");
    // The test holds the trigger itself: the manager would write it from the buttons.
    manager->setEnabled(false);
    return *manager->CurrentWeapon();
  }
  // Holds the trigger for `s` seconds, as the manager would write it each frame.
  void hold(Weapon& w, double s) {
    for (int i = 0; i < int(s / kFrame + 0.5); ++i) {
      w.triggerDown(true);
      frames(1);
    }
    w.triggerDown(false);
  }

  WeaponManager* manager = nullptr;
};

TEST_F(WeaponTest, AManualTriggerFiresOncePerPress) {
  Weapon& w = holding(R"("triggerType": "Manual", "fireRate": 0.1, "clipSize": 10)", 0);
  hold(w, 1.0);
  EXPECT_EQ(fires(), 1);
  frames(1);  // released: re-armed
  hold(w, 0.5);
  EXPECT_EQ(fires(), 2);
  EXPECT_EQ(w.ClipContent(), 8);
}

TEST_F(WeaponTest, APressWhileFiringIsUsedUpWithoutAShot) {
  Weapon& w = holding(R"("triggerType": "Manual", "fireRate": 0.5, "clipSize": 10)", 0);
  hold(w, 2 * kFrame);
  ASSERT_EQ(fires(), 1);
  frames(2);
  ASSERT_EQ(w.CurrentState(), WeaponState::Firing);
  // Pressed during the fire animation and held past its end: no second shot.
  hold(w, 1.0);
  EXPECT_EQ(fires(), 1);
}

TEST_F(WeaponTest, AnAutoTriggerKeepsToTheFireRate) {
  Weapon& w = holding(R"("triggerType": "Auto", "fireRate": 0.5, "clipSize": 30)", 0);
  hold(w, 2.0);
  // At most one shot per half second (the first at once), none while "fire" plays.
  EXPECT_GE(fires(), 3);
  EXPECT_LE(fires(), 5);
  for (size_t i = 1; i < weaponLines.size(); ++i) {
    if (weaponLines[i].value("action", "") != "fire") continue;
    EXPECT_GE(weaponLines[i].value("t", 0.0) - weaponLines[i - 1].value("t", 0.0), 0.5 - 1e-6);
  }
}

TEST_F(WeaponTest, AReloadMovesWhatTheStockHasUpToAFullClip) {
  Weapon& w = holding(R"("triggerType": "Auto", "fireRate": 0.05, "clipSize": 4)", 3);
  ASSERT_EQ(manager->GetAmmo(0), 3);
  for (int i = 0; i < 2; ++i) {
    w.Fire();
    seconds(0.2);
  }
  ASSERT_EQ(w.ClipContent(), 2);
  w.Reload();
  EXPECT_EQ(w.ClipContent(), 4);
  EXPECT_EQ(manager->GetAmmo(0), 1);
  EXPECT_EQ(w.CurrentState(), WeaponState::Reloading);
  // Refused while reloading, and with a full clip.
  w.Reload();
  seconds(3);
  w.Reload();
  EXPECT_EQ(manager->GetAmmo(0), 1);
  EXPECT_EQ(w.ClipContent(), 4);
}

TEST_F(WeaponTest, AShortStockFillsTheClipOnlyPartly) {
  Weapon& w = holding(R"("triggerType": "Auto", "fireRate": 0.05, "clipSize": 4)", 1);
  for (int i = 0; i < 4; ++i) {
    w.Fire();
    seconds(0.1);
  }
  EXPECT_EQ(fires(), 4);
  // The automatic reload after the last round took the one left.
  EXPECT_EQ(weaponLines.back().value("action", ""), "reload");
  EXPECT_EQ(w.ClipContent(), 1);
  EXPECT_EQ(manager->GetAmmo(0), 0);
}

TEST_F(WeaponTest, TheLastRoundReloadsByItselfOrPutsAnEmptyWeaponAway) {
  Weapon& w = holding(R"("triggerType": "Auto", "fireRate": 0.1, "clipSize": 2, "reloadTime": 0.2)", 2);
  auto emptyClip = [&] {
    for (int i = 0; i < 2; ++i) {
      w.Fire();
      seconds(0.15);
    }
    seconds(0.5);
  };
  emptyClip();
  EXPECT_EQ(w.ClipContent(), 2);
  EXPECT_EQ(manager->GetAmmo(0), 0);
  EXPECT_EQ(weaponLines.back().value("action", ""), "reload");
  emptyClip();
  EXPECT_EQ(w.ClipContent(), 0);
  EXPECT_FALSE(w.object().activeSelf());  // nothing left: no longer in the hand
}

TEST_F(WeaponTest, ADistantHitEndsTheTracerThereAndACloseOneKeepsTheFarEnd) {
  Weapon& w = holding(R"("RayTrailTemplate": "TestTracer", "clipSize": 4, "fireRate": 0.1)", 0);
  for (const float distance : {4.0f, 6.0f}) {
    SCOPED_TRACE(distance);
    SceneObject& target = wall(distance);
    frames(1);
    w.Fire();
    ASSERT_EQ(w.activeTrails().size(), 1u);
    const LineRenderer& line = *w.activeTrails()[0].renderer;
    // The ray starts on the near plane, 0.3 in front of the camera.
    EXPECT_NEAR(line.getPosition(1).z, distance < 5 ? 200.3f : distance, 1e-3);
    EXPECT_NEAR(line.getPosition(1).y, 1.6f, 1e-3);
    // It flies at 50 units a second and goes out after 0.3 s.
    const Vec3 before = line.getPosition(0);
    frames(1);
    EXPECT_NEAR(glm::length(line.getPosition(0) - before), 50 * kFrame, 1e-3);
    seconds(0.35);
    EXPECT_TRUE(w.activeTrails().empty());
    EXPECT_FALSE(line.object().activeSelf());
    world->destroy(target);
    seconds(0.5);
  }
}

TEST_F(WeaponTest, OnlyEnemiesWithATargetTakeDamage) {
  Weapon& w = holding(R"("clipSize": 10, "fireRate": 0.1, "damage": 2)", 0);
  struct Case {
    const char* extra;
    bool target;
    float health;  // after one hit
  };
  const Case cases[] = {{R"("tag": "Enemy",)", true, 3}, {R"("tag": "Enemy",)", false, 5}, {"", true, 5}};
  for (const Case& c : cases) {
    SceneObject& o = wall(8, c.extra);
    Target* t = c.target ? &o.addComponent<Target>() : nullptr;
    frames(2);
    sounds.clear();
    w.Fire();
    seconds(0.6);
    EXPECT_EQ(t ? t->currentHealth() : 5.0f, c.health);
    // The impact shows in every case.
    const auto clips = soundClips();
    EXPECT_EQ(std::count(clips.begin(), clips.end(), "sounds/impact_dirt.wav"), 1);
    world->destroy(o);
    frames(1);
  }
}

TEST_F(WeaponTest, NoSpreadSendsEveryRayThroughTheScreenCentre) {
  Weapon& w = holding(R"("RayTrailTemplate": "TestTracer", "clipSize": 20, "fireRate": 0.01,
      "advancedSettings": {"spreadAngle": 0, "projectilePerShot": 3})",
                      0);
  wall(20);
  frames(1);
  w.Fire();
  ASSERT_EQ(w.activeTrails().size(), 3u);
  for (const ActiveTrail& t : w.activeTrails()) {
    EXPECT_NEAR(t.renderer->getPosition(1).x, 0, 1e-3);
    EXPECT_NEAR(t.renderer->getPosition(1).y, 1.6f, 1e-3);
  }
}

TEST_F(WeaponTest, ProjectilesComeFromTheWeaponsOwnPool) {
  Weapon& w = holding(R"("weaponType": "Projectile", "projectileTemplate": "TestShell", "clipSize": 4,
      "fireRate": 0.01, "advancedSettings": {"spreadAngle": 0, "projectilePerShot": 3})",
                      40);
  EXPECT_EQ(w.projectilePoolCapacity(), 12u);
  EXPECT_EQ(w.projectilesInPool(), 12u);
  const size_t objects = world->objectCount();
  w.Fire();
  EXPECT_EQ(w.projectilesInPool(), 9u);
  std::vector<Projectile*> flying;
  for (Projectile* p : world->findAll<Projectile>()) flying.push_back(p);
  ASSERT_EQ(flying.size(), 3u);
  for (Projectile* p : flying) {
    EXPECT_EQ(p->owner(), &w);
    EXPECT_NEAR(glm::dot(p->transform().forward(), Vec3(0, 0, 1)), 1, 1e-4);
  }
  // Their flight ends after 4 s: off, stopped, back in the pool.
  seconds(4.1);
  EXPECT_EQ(w.projectilesInPool(), 12u);
  EXPECT_TRUE(world->findAll<Projectile>().empty());
  EXPECT_EQ(world->objectCount(), objects);
}

TEST_F(WeaponTest, AShotThatFindsThePoolEmptySkipsWhatItCannotTake) {
  world->content().templateFromText("TestSlowShell", R"({"objects": [{"name": "TestSlowShell", "components": [
      {"type": "SphereCollider", "radius": 0.05}, {"type": "RigidBody", "mass": 0.5, "useGravity": false},
      {"type": "Projectile", "DestroyedOnHit": false, "TimeToDestroyed": 100}]}]})");
  Weapon& w = holding(R"("weaponType": "Projectile", "projectileTemplate": "TestSlowShell", "clipSize": 4,
      "fireRate": 0.01, "reloadTime": 1, "advancedSettings": {"spreadAngle": 5, "projectilePerShot": 3})",
                      40);
  const size_t objects = world->objectCount();
  for (int shot = 0; shot < 4; ++shot) {
    w.Fire();
    seconds(0.3);
  }
  seconds(1.5);  // the reload after the last round
  ASSERT_EQ(w.ClipContent(), 4);
  w.Fire();  // every projectile is still in flight
  EXPECT_EQ(fires(), 5);
  EXPECT_EQ(w.projectilesInPool(), 0u);
  EXPECT_EQ(world->findAll<Projectile>().size(), 12u);
  EXPECT_EQ(world->objectCount(), objects);  // nothing made while firing
}

}  // namespace
}  // namespace fw
