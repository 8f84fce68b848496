// Particles reach the renderer each frame, in world space.
#include <gtest/gtest.h>

#include "engine/render/RenderSystem.h"
#include "tests/particles/EmitterFixture.h"

namespace fw {
namespace {

using ParticleDrawTest = EmitterFixture;

TEST_F(ParticleDrawTest, LiveParticlesAreSubmittedEveryFrame) {
  auto& render = world.system<RenderSystem>();
  // The two emitters differ in lifetime, 0.35 s against 10 s, so their shares of the total can be
  // told apart later.
  make(R"("rateOverTime": 0, "startLifetime": 0.35, "bursts": [{"time": 0, "count": 9}])", "Sparks");
  SceneObject& smoke = makeObject(R"("rateOverTime": 0, "startLifetime": 10, "blend": "Alpha",
      "bursts": [{"time": 0, "count": 3}])",
                                  "Smoke");
  smoke.getComponent<ParticleEmitter>()->setEnabled(true);
  world.step(0.1);
  // 9 sparks and 3 smoke particles make 12.
  EXPECT_EQ(render.stats().particles, 12);
  frames(4);
  EXPECT_EQ(render.stats().particles, 3) << "the sparks died";
  // The smoke is still well within its lifetime, so a count of 0 must come from switching the
  // object off.
  smoke.setActive(false);
  world.step(0.1);
  EXPECT_EQ(render.stats().particles, 0);
}

}  // namespace
}  // namespace fw
