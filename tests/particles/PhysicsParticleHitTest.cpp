// The lighter's flame against real colliders of the physics layer.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/particles/EmitterFixture.h"

namespace fw {
namespace {

// Keeps the emitter's tag instead of its name, which shows that the object passed to the handler
// is the one that flame() tagged.
class FuseRecorder : public Component {
 public:
  std::vector<std::string> emitters;
  void onParticleHit(SceneObject& emitterObject) override { emitters.push_back(emitterObject.tag()); }
};

class PhysicsParticleHitTest : public EmitterFixture {
 protected:
  PhysicsParticleHitTest() { world.layers().setName(8, "Target"); }
  FuseRecorder& box(const std::string& name, Vec3 at, int layer = 0) {
    SceneObject& o = world.createObject(name);
    o.setLayer(layer);
    o.transform().setPosition(at);
    o.addComponent<BoxCollider>();
    return o.addComponent<FuseRecorder>();
  }
  ParticleEmitter& flame(const std::string& collision, int count) {
    // The narrow cone spreads the particles a little: falling 3 m at 5 degrees drifts about 0.26
    // m, plus the 0.05 m radius, so they land within roughly 0.31 m of the centre.
    SceneObject& o = makeObject(R"("rateOverTime": 0, "startLifetime": 3, "startSpeed": 6, "simulationSpace": "World",
        "shape": {"type": "Cone", "radius": 0.05, "angle": 5}, "bursts": [{"time": 0, "count": )" +
                                    std::to_string(count) + R"(}], "collision": )" + collision,
                                "Flame");
    o.setTag("tebakanbakar");
    o.transform().setPosition({0, 3, 0});
    o.transform().setEulerAngles({90, 0, 0});
    return *o.getComponent<ParticleEmitter>();
  }
};

TEST_F(PhysicsParticleHitTest, FlameHittingABoxRaisesOncePerParticleWithTheEmittersObject) {
  FuseRecorder& fuse = box("Firecracker", {0, 0, 0});
  ParticleEmitter& e = flame(R"({"enabled": true, "lifetimeLoss": 1})", 12);
  frames(10);
  // Comparing the whole vector checks the number of hits and the tag of each one together.
  EXPECT_EQ(fuse.emitters, std::vector<std::string>(12, "tebakanbakar"));
  EXPECT_EQ(e.count(), 0);
}

TEST_F(PhysicsParticleHitTest, ABoxOutsideTheLayerMaskIsNotHit) {
  // Placed half way between the flame at y = 3 and the target at y = 0, so the particles have to
  // pass through it to reach the target.
  FuseRecorder& other = box("Other", {0, 1.5f, 0});
  FuseRecorder& target = box("Target", {0, 0, 0}, 8);
  flame(R"({"enabled": true, "lifetimeLoss": 1, "collidesWith": ["Target"]})", 6);
  frames(10);
  EXPECT_TRUE(other.emitters.empty());
  EXPECT_EQ(target.emitters.size(), 6u);
}

TEST_F(PhysicsParticleHitTest, TriggersAndTheCapAreRespected) {
  FuseRecorder& trigger = box("Trigger", {0, 1.5f, 0});
  // Set before the flame exists, so no particle can meet this box while it is still solid.
  trigger.getComponent<BoxCollider>()->setTrigger(true);
  FuseRecorder& floor = box("Floor", {0, 0, 0});
  // Eight particles at two tests a frame take four frames for one full round.
  flame(R"({"enabled": true, "lifetimeLoss": 1, "maxTestsPerFrame": 2})", 8);
  world.step(kDt);
  world.step(kDt);
  // Read after the second step, because lastFrame() covers only the latest one.
  EXPECT_LE(world.system<ParticleSystem>().lastFrame().collisionTests, 2u);
  frames(20);
  EXPECT_TRUE(trigger.emitters.empty()) << "particles pass through triggers";
  // A particle that waits for its turn keeps its untested path, so all eight still report the
  // floor once.
  EXPECT_EQ(floor.emitters.size(), 8u) << "capped tests still reach every particle";
}

}  // namespace
}  // namespace fw
