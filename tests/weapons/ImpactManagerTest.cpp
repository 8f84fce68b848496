// Impacts pick their effect and sound by the surface's material, with the
// default for no material or an unlisted one; pitch bounds; shared pools.
#include "engine/audio/AudioSource.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/weapons/ImpactManager.h"
#include "tests/weapons/WeaponWorld.h"

namespace fw {
namespace {

class ImpactManagerTest : public WeaponWorld {
 protected:
  ImpactManager& impacts() { return *ImpactManager::Instance(); }
  std::shared_ptr<Material> material(const std::string& name) { return world->content().resource<Material>(name); }
};

TEST_F(ImpactManagerTest, TheMaterialChoosesTheEffectAndTheSound) {
  struct Case {
    const char* material;  // empty: none
    const char* effect;
    const char* clip;
  };
  // RangeMetal has a setting of its own; RangeWood and the empty name both expect the default
  // effect and sound.
  const Case cases[] = {{"RangeMetal", "TestMetalSpark(Clone)", "sounds/impact_metal.wav"},
                        {"RangeWood", "TestSpark(Clone)", "sounds/impact_dirt.wav"},
                        {"", "TestSpark(Clone)", "sounds/impact_dirt.wav"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.material);
    // Emptied for each case so that exactly one sound must be there, and entry 0 belongs to this
    // impact.
    sounds.clear();
    // The shared pointer stays in scope for the call, which takes only a raw pointer; an empty
    // name gives null.
    const auto m = *c.material ? material(c.material) : nullptr;
    const Vec3 at(1, 2, 3);
    impacts().PlayImpact(at, Vec3(0, 0, -1), m.get());
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].value("clip", ""), c.clip);
    // The effect that just went off is the one at the hit, facing along the normal.
    bool found = false;
    for (ParticleEmitter* e : world->findAll<ParticleEmitter>()) {
      if (e->object().name() != c.effect || !e->isPlaying()) continue;
      found = true;
      EXPECT_NEAR(glm::length(e->transform().position() - at), 0, 1e-4);
      // For unit vectors a dot product of 1 means the same direction.
      EXPECT_NEAR(glm::dot(e->transform().forward(), Vec3(0, 0, -1)), 1, 1e-4);
      // Stopped and switched off so that a later case using the same effect at the same point
      // cannot find this copy and pass by mistake.
      e->stop();
      e->object().setActive(false);
    }
    EXPECT_TRUE(found);
  }
}

TEST_F(ImpactManagerTest, ThePitchStaysWithinItsBounds) {
  for (int i = 0; i < 300; ++i) impacts().PlayImpact(Vec3(0), Vec3(0, 1, 0), nullptr);
  ASSERT_EQ(sounds.size(), 300u);
  // Both start outside the expected range on the wrong side, so the first sound replaces them.
  float lo = 10, hi = 0;
  for (const auto& s : sounds) {
    lo = std::min(lo, s.value("pitch", 0.0f));
    hi = std::max(hi, s.value("pitch", 0.0f));
  }
  EXPECT_GE(lo, 0.8f);
  EXPECT_LE(hi, 1.1f);
  // The bounds alone would also hold for a constant pitch. These two checks require the 300
  // pitches to spread close to both ends.
  EXPECT_LT(lo, 0.85f);
  EXPECT_GT(hi, 1.05f);
}

TEST_F(ImpactManagerTest, EveryEffectTemplateHasAPoolOfThirtyTwoAndSharedTemplatesShareIt) {
  PoolSystem& pools = *PoolSystem::Instance();
  EXPECT_EQ(pools.poolSize(TemplateRef(world->content().objectTemplate("TestSpark"))), 32u);
  EXPECT_EQ(pools.poolSize(TemplateRef(world->content().objectTemplate("TestMetalSpark"))), 32u);

  // The default and both listed settings name one template. The pool must still hold 32 copies,
  // not 32 for each setting.
  make("TestSharing", R"({"objects": [{"name": "Sharing", "components": [{"type": "ImpactManager",
      "DefaultSettings": {"ParticleTemplate": "TestTracer"},
      "ImpactSettings": [{"ParticleTemplate": "TestTracer", "TargetMaterial": "RangeMetal"},
                         {"ParticleTemplate": "TestTracer", "TargetMaterial": "RangeWood"}]}]}]})");
  // Gives the new component a frame to start up and register its templates before the pool is
  // measured.
  frames(1);
  EXPECT_EQ(pools.poolSize(TemplateRef(world->content().objectTemplate("TestTracer"))), 32u);
}

TEST_F(ImpactManagerTest, ASettingWithoutAMaterialOrAMaterialListedTwiceIsReported) {
  // The second entry repeats RangeMetal with a different sound, and the third has no target
  // material.
  make("TestBadList", R"({"objects": [{"name": "Bad", "components": [{"type": "ImpactManager",
      "DefaultSettings": {"ParticleTemplate": "TestSpark", "ImpactSound": "sounds/impact_dirt.wav"},
      "ImpactSettings": [{"ParticleTemplate": "TestMetalSpark", "ImpactSound": "sounds/impact_metal.wav",
                          "TargetMaterial": "RangeMetal"},
                         {"ParticleTemplate": "TestSpark", "ImpactSound": "sounds/impact_wood.wav",
                          "TargetMaterial": "RangeMetal"},
                         {"ParticleTemplate": "TestSpark", "ImpactSound": "sounds/impact_wood.wav"}]}]}]})");
  frames(1);
  EXPECT_TRUE(logs->contains("a material listed twice keeps its first setting"));
  EXPECT_TRUE(logs->contains("without a target material is ignored"));
  ImpactManager::Instance()->PlayImpact(Vec3(0), Vec3(0, 1, 0), material("RangeMetal").get());
  // This is the sound of the first RangeMetal entry; impact_wood.wav would mean that the repeated
  // entry had overwritten it.
  EXPECT_EQ(sounds.back().value("clip", ""), "sounds/impact_metal.wav");
}

}  // namespace
}  // namespace fw
