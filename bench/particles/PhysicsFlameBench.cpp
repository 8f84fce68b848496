// The lighter's flame (200 particles a second) against 100 real box colliders.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw {
namespace {

// The same flame template, position and warm-up as the brute-force benchmark, but the boxes are
// scene objects with colliders, so the difference between the two is mainly what the collider
// queries cost. Keep both templates alike or the figures stop being comparable.
void BM_FlameAgainstHundredBoxColliders(benchmark::State& state) {
  World world;
  for (int i = 0; i < 100; ++i) {
    SceneObject& o = world.createObject("Box" + std::to_string(i));
    // Columns and rows run from -5 to 4, one unit apart; the scale of 0.5 below shrinks each box
    // within its cell.
    o.transform().setPosition({float(i % 10) - 5, 0, float(i / 10) - 5});
    o.transform().setLocalScale(Vec3(0.5f));
    o.addComponent<BoxCollider>();
  }
  world.content().templateFromText("Flame", R"({"objects": [{"name": "Flame", "components": [{"type": "ParticleEmitter",
      "rateOverTime": 200, "startLifetime": 1.5, "startSpeed": 3, "gravityModifier": 0.5, "simulationSpace": "World",
      "shape": {"type": "Cone", "radius": 0.02, "angle": 40},
      "collision": {"enabled": true, "lifetimeLoss": 1, "maxTestsPerFrame": 64}}]}]})");
  SceneObject& flame = world.instantiate("Flame", Vec3(0, 1.5f, 0));
  flame.transform().setEulerAngles({90, 0, 0});
  // 120 steps are 2 s, longer than the 1.5 s lifetime, so the timed loop starts with a steady
  // flame.
  for (int i = 0; i < 120; ++i) world.step(1.0 / 60);
  auto& system = world.system<ParticleSystem>();
  for (auto _ : state) system.simulate(world, 1.0 / 60);
  state.counters["particles"] = double(flame.getComponent<ParticleEmitter>()->count());
  // Read once after the loop, so this is the count of the last simulated frame and not an average.
  state.counters["tests"] = double(system.lastFrame().collisionTests);
}
BENCHMARK(BM_FlameAgainstHundredBoxColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
