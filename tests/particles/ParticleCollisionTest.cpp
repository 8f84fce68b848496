// The collision module against colliders given through the collision-world
// seam: floors at a height, on a layer, as the physics layer would report them.
#include <gtest/gtest.h>

#include "tests/particles/EmitterFixture.h"

namespace fw {
namespace {

// Each entry is an endless level plane, so x, z and the radius argument play no part in a hit.
// Tests read casts to learn how many segments the particle system asked about, whether or not they
// hit.
class Floors : public ParticleCollisionWorld {
 public:
  struct Floor {
    SceneObject* object;
    float height;
  };
  std::vector<Floor> floors;
  int casts = 0;

  std::optional<ParticleSegmentHit> castSegment(Vec3 from, Vec3 to, float, uint32_t mask) override {
    ++casts;
    std::optional<ParticleSegmentHit> best;
    for (const Floor& f : floors) {
      // A crossing starts at or above the floor and ends strictly below it. A particle resting
      // exactly at the height is therefore no new hit, and from.y - to.y is above zero in the
      // division below.
      if (!(mask & (1u << f.object->layer())) || from.y < f.height || to.y >= f.height) continue;
      // From y = 1 to y = -1 with a floor at 0, k is 1 / 2 = 0.5, half way along the segment.
      const float k = (from.y - f.height) / (from.y - to.y);
      // The smallest fraction is the floor met first; on a tie the one added earlier stays.
      if (!best || k < best->fraction) best = ParticleSegmentHit{glm::mix(from, to, k), {0, 1, 0}, k, f.object};
    }
    return best;
  }
};

class HitRecorder : public Component {
 public:
  std::vector<std::string> emitters;
  void onParticleHit(SceneObject& emitterObject) override { emitters.push_back(emitterObject.name()); }
};

class ParticleCollisionTest : public EmitterFixture {
 protected:
  ParticleCollisionTest() {
    world.layers().setName(8, "Target");
    auto owned = std::make_unique<Floors>();
    // The particle system takes ownership two lines down, so the raw pointer is taken before the
    // move. It is how tests add floors and read casts later.
    floors = owned.get();
    world.system<ParticleSystem>().setCollisionWorld(std::move(owned));
  }
  HitRecorder& floorAt(const std::string& name, float height, int layer = 0) {
    SceneObject& o = world.createObject(name);
    o.setLayer(layer);
    // The object's layer is read at each cast through this pointer, so the object has to outlive
    // the casts.
    floors->floors.push_back({&o, height});
    return o.addComponent<HitRecorder>();
  }
  // A flame pointing straight down from y = 1, tagged like the lighter's.
  ParticleEmitter& flame(const std::string& collision, int perBurst = 10) {
    // With no rate and a single burst at time 0, the number of particles is exactly perBurst.
    // Radius 0 and angle 0 put them all on one straight path, so they reach a floor together.
    SceneObject& o = makeObject(R"("rateOverTime": 0, "startLifetime": 5, "startSpeed": 5, "simulationSpace": "World",
        "shape": {"type": "Cone", "radius": 0, "angle": 0}, "bursts": [{"time": 0, "count": )" +
                                    std::to_string(perBurst) + R"(}], "collision": )" + collision,
                                "Flame");
    o.setTag("tebakanbakar");
    o.transform().setPosition({0, 1, 0});
    o.transform().setEulerAngles({90, 0, 0});  // forward tilts down
    return *o.getComponent<ParticleEmitter>();
  }
  Floors* floors;
};

TEST_F(ParticleCollisionTest, EachParticleRaisesOneHitWithTheEmittersObject) {
  HitRecorder& fuse = floorAt("Fuse", 0);
  ParticleEmitter& e = flame(R"({"enabled": true, "lifetimeLoss": 1})");
  frames(4);
  EXPECT_EQ(fuse.emitters, std::vector<std::string>(10, "Flame(Clone)"));
  EXPECT_EQ(e.count(), 0) << "a lifetime loss of 1 ends them at the hit";
}

TEST_F(ParticleCollisionTest, ARestingParticleDoesNotRaiseAgain) {
  HitRecorder& ground = floorAt("Ground", 0);
  // No bounce and full dampening leave the three particles lying on the floor for the remaining
  // frames, where a repeated hit would push the count above 3.
  ParticleEmitter& e = flame(R"({"enabled": true, "bounce": 0, "dampen": 1})", 3);
  frames(20);
  EXPECT_EQ(e.count(), 3);
  EXPECT_EQ(ground.emitters.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(e.particles().positions[size_t(i)].y, 0.0f, 0.01f);
}

TEST_F(ParticleCollisionTest, BounceReflectsAndLifetimeLossShortensLife) {
  floorAt("Ground", 0);
  ParticleEmitter& e = flame(R"({"enabled": true, "bounce": 1, "lifetimeLoss": 0.5})", 1);
  frames(3);  // 5 m/s down from 1 m: hits in the third frame
  ASSERT_EQ(e.count(), 1);
  // A bounce of 1 turns -5 m/s into +5 m/s without loss.
  EXPECT_NEAR(e.particles().velocities[0].y, 5.0f, 1e-3);
  EXPECT_GT(e.particles().positions[0].y, 0.0f);
  EXPECT_GE(e.particles().ages[0], 2.5f) << "half of the 5 s start lifetime is gone";
}

TEST_F(ParticleCollisionTest, LayerMaskDecidesWhatIsHit) {
  world.layers().setName(9, "Other");
  HitRecorder& target = floorAt("Target", 0, 8);
  // This floor lies above the target, so the flame crosses it first; only the mask can keep it
  // from taking the hits.
  HitRecorder& other = floorAt("Other", 0.2f, 9);
  flame(R"({"enabled": true, "lifetimeLoss": 1, "collidesWith": ["Target"]})", 5);
  frames(4);
  EXPECT_TRUE(other.emitters.empty()) << "a collider outside the mask is passed through";
  EXPECT_EQ(target.emitters.size(), 5u);
}

TEST_F(ParticleCollisionTest, TestsPerFrameAreCappedAndTakeTurns) {
  // Far below the flame's reach, so segments are cast but nothing is hit and all ten particles
  // stay alive.
  floorAt("Ground", -100);
  flame(R"({"enabled": true, "maxTestsPerFrame": 4})", 10);
  frames(1);
  // Cleared after the first frame so that the count covers exactly one frame.
  floors->casts = 0;
  frames(1);
  EXPECT_EQ(floors->casts, 4);
  EXPECT_EQ(world.system<ParticleSystem>().lastFrame().collisionTests, 4u);

  // Every particle gets its turn, tested along its whole path since the last
  // one, so none slips through the floor while it waits.
  HitRecorder& near = floorAt("Near", 0);
  // Ten particles at four tests a frame need three frames for a full round (4 + 4 + 2), so six
  // frames give each one two turns.
  frames(6);
  EXPECT_EQ(near.emitters.size(), 10u);
}

TEST_F(ParticleCollisionTest, WithoutTheModuleNothingIsTested) {
  HitRecorder& ground = floorAt("Ground", 0);
  flame(R"({"enabled": false})");
  frames(5);
  EXPECT_EQ(floors->casts, 0);
  EXPECT_TRUE(ground.emitters.empty());
}

TEST_F(ParticleCollisionTest, AThrowingHandlerEndsOnlyItself) {
  // Sits between two recorders on the same object, so the test sees handlers on both sides of the
  // one that throws.
  class Throws : public Component {
   public:
    void onParticleHit(SceneObject&) override { throw MissingReference("the reference is not set"); }
  };
  HitRecorder& fuse = floorAt("Fuse", 0);
  fuse.object().addComponent<Throws>();
  auto& after = fuse.object().addComponent<HitRecorder>();
  LogCapture log(world.log());
  flame(R"({"enabled": true, "lifetimeLoss": 1})", 2);
  frames(4);
  // Two particles hit, so each recorder must hold two entries although the handler between them
  // threw both times.
  EXPECT_EQ(fuse.emitters.size(), 2u);
  EXPECT_EQ(after.emitters.size(), 2u);
  EXPECT_TRUE(log.contains("onParticleHit"));
}

}  // namespace
}  // namespace fw
