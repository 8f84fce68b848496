// Projectiles and targets: when a projectile bursts (on contact, or at the
// end of its flight time), what its burst reaches, and a target's hits and
// its one destruction with sound and effect, however many hits arrive.
#include <algorithm>

#include "engine/particles/ParticleEmitter.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Target.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

class ProjectileTargetTest : public WeaponWorld {
 protected:
  void SetUp() override {
    WeaponWorld::SetUp();
    world->trace().addListener([this](const EventTrace::Fields& line) {
      const std::string ev = line.value("ev", "");
      if (ev == "burst") bursts.push_back(line);
      if (ev == "target_destroyed") destroyedLines.push_back(line);
    });
    world->content().templateFromText("TestShatter", R"({"objects": [{"name": "TestShatter",
        "components": [{"type": "ParticleEmitter", "playOnCreation": false, "looping": false, "duration": 0.5}]}]})");
  }

  // A shell of these Projectile fields, bursting into TestSpark with the metal sound.
  void shellTemplate(const std::string& fields) {
    world->content().templateFromText("TestBurstShell", R"({"objects": [{"name": "TestBurstShell", "components": [
        {"type": "SphereCollider", "radius": 0.05}, {"type": "RigidBody", "mass": 0.5, "useGravity": false},
        {"type": "Projectile", "DestructionTemplate": "TestSpark", "DestroyedSound": "sounds/impact_metal.wav", )" +
                                                            fields + "}]}]}");
  }
  // A flying shell of its own (no weapon) standing at p.
  Projectile& shellAt(Vec3 p) {
    SceneObject& o = world->instantiate("TestBurstShell");
    o.transform().setPosition(p);
    return *o.getComponent<Projectile>();
  }
  // A target with `health` at p, its collider a 0.2 m cube, `children` more such cubes under it.
  Target& targetAt(Vec3 p, float health = 5, int children = 0) {
    std::string kids;
    for (int i = 0; i < children; ++i)
      kids += std::string(i ? ", " : "") + R"({"name": "Part", "position": [0, 0.1, 0],
          "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}]})";
    SceneObject& o =
        make("TestTarget" + std::to_string(targetCount++), R"({"objects": [{"name": "Target", "tag": "Enemy",
        "position": [)" + std::to_string(p.x) + ", " + std::to_string(p.y) +
                                                               ", " + std::to_string(p.z) + R"(],
        "components": [{"type": "BoxCollider", "size": [0.2, 0.2, 0.2]},
          {"type": "Target", "health": )" + std::to_string(health) +
                                                               R"(, "HitPlayer": {"object": "Target"},
           "DestroyedEffect": "TestShatter"},
          {"type": "AudioSource", "spatialBlend": 1},
          {"type": "RandomPlayer", "Clips": ["sounds/target_hit.wav"], "PitchMin": 0.9, "PitchMax": 1.1}],
        "children": [)" + kids + "]}]}");
    return *o.getComponent<Target>();
  }
  long count(const std::string& clip) const {
    const auto clips = soundClips();
    return std::count(clips.begin(), clips.end(), clip);
  }

  std::vector<EventTrace::Fields> bursts, destroyedLines;
  int targetCount = 0;
};

TEST_F(ProjectileTargetTest, AShellBurstsOnContactOrAtTheEndOfItsFlight) {
  struct Case {
    const char* what;
    const char* fields;
    bool wall;
    double burstBefore, notBefore;  // seconds after the launch
  };
  const Case cases[] = {
      {"nothing hit: at 4 s", R"("DestroyedOnHit": true)", false, 4.05, 3.95},
      {"a wall hit: at once", R"("DestroyedOnHit": true)", true, 0.5, 0},
      {"told to ignore contact: at its time", R"("DestroyedOnHit": false, "TimeToDestroyed": 2)", true, 2.05, 1.95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    shellTemplate(c.fields);
    weaponTemplate("ShellGun", R"("ammoType": 0, "weaponType": "Projectile", "projectileTemplate": "TestBurstShell",
        "projectileLaunchForce": 300, "clipSize": 4)");
    WeaponManager& m = shooter({"ShellGun"}, R"([{"ammoType": 0, "amount": 4}])");
    m.setEnabled(false);
    Weapon& w = *m.CurrentWeapon();
    SceneObject* wall = c.wall ? &this->wall(3) : nullptr;
    frames(2);
    bursts.clear();
    sounds.clear();
    w.Fire();
    if (c.notBefore > 0) {
      seconds(c.notBefore);
      EXPECT_TRUE(bursts.empty());
    }
    seconds(c.burstBefore - c.notBefore);
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(w.projectilesInPool(), w.projectilePoolCapacity());
    EXPECT_EQ(count("sounds/impact_metal.wav"), 1);
    seconds(1);
    EXPECT_EQ(bursts.size(), 1u);  // once
    world->destroy(m.object());
    if (wall) world->destroy(*wall);
    frames(1);
  }
}

TEST_F(ProjectileTargetTest, ABurstDamagesOnlyTargetsWithinReach) {
  shellTemplate(R"("ReachRadius": 5, "damage": 2)");
  Target& near = targetAt({0, 0, 4.85f});  // its near face at 4.75
  Target& far = targetAt({0, 0, 5.15f});   // at 5.05
  Target& side = targetAt({-4.8f, 0, 0});  // at 4.7
  frames(2);
  shellAt(Vec3(0)).Destroy();
  EXPECT_FLOAT_EQ(near.currentHealth(), 3);
  EXPECT_FLOAT_EQ(side.currentHealth(), 3);
  EXPECT_FLOAT_EQ(far.currentHealth(), 5);
  ASSERT_EQ(bursts.size(), 1u);
  EXPECT_EQ(bursts[0].value("hits", 0), 2);
}

TEST_F(ProjectileTargetTest, ABurstReachesAtMost32Colliders) {
  shellTemplate(R"("ReachRadius": 3, "damage": 1)");
  std::vector<Target*> targets;
  for (int i = 0; i < 40; ++i) targets.push_back(&targetAt({float(i % 8) * 0.4f - 1.4f, 0, float(i / 8) * 0.4f}));
  frames(2);
  shellAt(Vec3(0, 0, 0.8f)).Destroy();
  const long damaged = std::count_if(targets.begin(), targets.end(), [](Target* t) { return t->currentHealth() < 5; });
  EXPECT_EQ(damaged, 32);
}

TEST_F(ProjectileTargetTest, ATargetIsDestroyedOnceWithItsSoundAndEffect) {
  struct Case {
    const char* what;
    std::vector<float> hits;  // in one frame
    int children;             // extra colliders, each found by a burst
    bool burst;               // a burst of damage 10 after the hits
    int hitSounds;
    bool destroyed;
  };
  const Case cases[] = {
      {"two small hits leave it standing", {1, 1}, 0, false, 2, false},
      {"a burst after them knocks it down", {1, 1}, 0, true, 3, true},
      {"many hits in one frame", {3, 3, 3, 3}, 0, false, 2, true},
      {"one burst finding three of its colliders", {}, 2, true, 1, true},
  };
  shellTemplate(R"("ReachRadius": 2, "damage": 10)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Target& t = targetAt({0, 0, 1}, 5, c.children);
    frames(2);
    sounds.clear();
    destroyedLines.clear();
    for (float d : c.hits) t.Got(d);
    if (c.burst) shellAt(Vec3(0)).Destroy();
    frames(1);
    EXPECT_EQ(t.Destroyed(), c.destroyed);
    EXPECT_EQ(t.object().activeSelf(), !c.destroyed);
    // Hit sounds on the target's own source, the destruction sound from a world source at its place.
    long own = 0, placed = 0;
    for (const auto& s : sounds) {
      if (s.value("clip", "") != "sounds/target_hit.wav") continue;
      const bool fromWorld = s.value("object", "") == "TestSfx(Clone)";
      (fromWorld ? placed : own) += 1;
      if (fromWorld) {
        EXPECT_NEAR(s["position"][2].get<double>(), 1, 1e-4);
      }
    }
    EXPECT_EQ(own, c.hitSounds);
    EXPECT_EQ(placed, c.destroyed ? 1 : 0);
    ASSERT_EQ(destroyedLines.size(), c.destroyed ? 1u : 0u);
    if (c.destroyed) {
      EXPECT_EQ(destroyedLines[0].value("effect", ""), "TestShatter(Clone)");
      int playing = 0;
      for (ParticleEmitter* e : world->findAll<ParticleEmitter>()) {
        if (e->object().name() != "TestShatter(Clone)" || !e->isPlaying()) continue;
        ++playing;
        EXPECT_NEAR(glm::length(e->transform().position() - Vec3(0, 0, 1)), 0, 1e-4);
      }
      EXPECT_EQ(playing, 1);
      for (ParticleEmitter* e : world->findAll<ParticleEmitter>()) e->stop();
    }
    world->destroy(t.object());
    frames(1);
  }
}

}  // namespace
}  // namespace fw
