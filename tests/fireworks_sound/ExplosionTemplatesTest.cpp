#include <gtest/gtest.h>

#include <map>
#include <set>

#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/fireworks_sound/FireworkSoundTest.h"

namespace fw::test {
namespace {

class ExplosionTemplates : public FireworkWorld {
 protected:
  RigidBody& crate(Vec3 at) {
    SceneObject& o = world->createObject("Crate");
    o.transform().setPosition(at);
    o.addComponent<SphereCollider>().setRadius(0.2f);
    auto& rb = o.addComponent<RigidBody>();
    rb.setUseGravity(false);
    return rb;
  }
  // A multiset, because the same clip may play more than once and each playing counts.
  std::multiset<std::string> clipsHeard() const {
    std::multiset<std::string> clips;
    for (const HeardSound& h : heard) clips.insert(h.clip);
    return clips;
  }
  // Matches the beginning of the name, so numbered variants of one sound count together; each
  // comparison adds 0 or 1.
  static size_t count(const std::multiset<std::string>& clips, const std::string& prefix) {
    size_t n = 0;
    for (const std::string& c : clips) n += c.starts_with(prefix);
    return n;
  }
};

TEST_F(ExplosionTemplates, EachExplosionBangsPushesAndCleansUpAfterItself) {
  struct Case {
    std::string name;
    std::string bang;  // clips of the main bang
    size_t bangs, mostBangs;
    double bangsSpread;  // least seconds from the first bang to the last
    std::string tail;    // clips of what follows it
    double lifetime;
  } cases[] = {
      {"ExplosionPetasan", "sounds/firecracker_bang_", 1, 1, 0, "sounds/crackle_burst_", 3.5},
      // The big cracker: one deep bang, then crackles.
      {"ExplosionPetasanBanting", "sounds/firecracker_bang_4", 1, 1, 0, "sounds/crackle_burst_", 4.5},
      // The throwing firework: a rolling string of bangs, not a pair.
      {"ExplosionPetasanRende", "sounds/firecracker_bang_", 12, 30, 1.2, "", 4.5},
      {"ExplosionPetasanAsapBiru", "sounds/firecracker_bang_", 1, 1, 0, "sounds/sparkle_burst", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    const Vec3 at(0, 0, 20);
    RigidBody& near = crate(at + Vec3(1.5f, 0, 0));
    SceneObject& fx = world->instantiate(c.name, at, identityRotation());
    EXPECT_EQ(fx.name(), c.name + "(Clone)");
    run(2.5);
    const std::multiset<std::string> clips = clipsHeard();
    EXPECT_GE(count(clips, c.bang), c.bangs);
    EXPECT_LE(count(clips, c.bang), c.mostBangs);
    double first = 1e9, last = -1;
    for (const HeardSound& h : heard)
      if (h.clip.starts_with(c.bang)) first = std::min(first, h.time), last = std::max(last, h.time);
    EXPECT_GE(last - first, c.bangsSpread) << "the bangs follow each other";
    if (!c.tail.empty()) {
      EXPECT_GE(count(clips, c.tail), 1u);
    }
    EXPECT_GT(glm::length(near.velocity()), 0.1f) << "pushed";
    EXPECT_LT(glm::length(near.velocity()), 8.0f) << "a modest push";
    for (const HeardSound& h : heard) EXPECT_GE(h.time, 20.0 / 343) << "no sound before it could arrive";
    run(c.lifetime);
    EXPECT_EQ(world->findByName(c.name + "(Clone)"), nullptr) << "removed itself";
    world->destroy(near.object());
    run(0.05);
  }
}

TEST_F(ExplosionTemplates, TheVanishingBodyIsShownUntilTheBurstAndThenHidden) {
  SceneObject& fx = world->instantiate("ExplosionPetasanRende", Vec3(0), identityRotation());
  const MeshRenderer* body = fx.getComponent<MeshRenderer>();
  ASSERT_NE(body, nullptr);
  world->step(kDt);
  // Checked after one frame, so a body hidden from the start would fail here and not pass as
  // "hidden after the burst".
  EXPECT_TRUE(body->enabled());
  run(0.3);
  EXPECT_FALSE(body->enabled());
}

TEST_F(ExplosionTemplates, TheFuseHissesWhileItsSparksAreOn) {
  SceneObject& fuse = world->instantiate("SumbuPercikan", Vec3(0, 0, 1), identityRotation());
  run(0.5);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].clip, "sounds/fuse_hiss.ogg");
  EXPECT_GT(fuse.getComponent<ParticleEmitter>()->count(), 10);
  fuse.setActive(false);
  // Cleared while the fuse is off, so the one sound counted below comes from lighting it again.
  heard.clear();
  fuse.setActive(true);
  world->step(kDt);
  EXPECT_EQ(heard.size(), 1u) << "lit again, hisses again";
}

}  // namespace
}  // namespace fw::test
