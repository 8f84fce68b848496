// Particle simulation cost per frame: live particles moved, aged, coloured
// and sized; and the collision module's own cost for a lighter's flame.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"

namespace fw {
namespace {

// Fills an emitter with exactly count live particles: maxParticles and the single burst at time 0
// share the number, and rateOverTime 0 adds none later. The text in extra lands just after the
// sizeOverLifetime block, so when not empty it has to start with a comma. The emitter belongs to
// the world, which must outlive the returned reference.
ParticleEmitter& liveEmitter(World& world, int count, const std::string& extra = "") {
  world.content().templateFromText("Live", R"({"objects": [{"name": "Live", "components": [{"type": "ParticleEmitter",
      "maxParticles": )" + std::to_string(count) +
                                               R"(, "rateOverTime": 0, "startLifetime": 1000000,
      "startSpeed": [2, 8], "gravityModifier": 0.3, "damping": 0.2, "simulationSpace": "World",
      "shape": {"type": "Sphere", "radius": 0.5}, "bursts": [{"time": 0, "count": )" +
                                               std::to_string(count) + R"(}],
      "colorOverLifetime": {"colors": [[0, "#ffee88"], [0.5, "#ff6600"], [1, "#330000"]], "alphas": [[0, 1], [1, 0]]},
      "sizeOverLifetime": {"keys": [[0, 1], [1, 0]]})" +
                                               extra + "}]}]}");
  auto& e = *world.instantiate("Live").getComponent<ParticleEmitter>();
  // The burst goes off during this step, so callers get an emitter that is already full.
  world.step(1.0 / 60);
  return e;
}

void BM_SimulateLiveParticles(benchmark::State& state) {
  World world;
  ParticleEmitter& e = liveEmitter(world, int(state.range(0)));
  auto& system = world.system<ParticleSystem>();
  // Calls the particle system directly, so the rest of a world step stays out of the figure.
  for (auto _ : state) system.simulate(world, 1.0 / 60);
  // A lifetime of 1,000,000 s lasts about 60 million iterations of 1/60 s. If the count did
  // change, the item total below would be wrong, so the run is marked as failed.
  if (e.count() != state.range(0)) state.SkipWithError("particles died");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SimulateLiveParticles)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// A hundred boxes answered by brute force: the module's own cost (turns,
// bounces, hit events) on top of whatever the colliders cost.
class Boxes : public ParticleCollisionWorld {
 public:
  // Box i sits at column i % 10 and row i / 10, one unit apart: box 37 has its lowest corner at x
  // = 2, z = -2. With min.y at -0.5, each top face is at y = 0. The scene objects are never moved;
  // they serve as the identity reported in a hit.
  explicit Boxes(World& world) {
    for (int i = 0; i < 100; ++i) {
      SceneObject& o = world.createObject("Box" + std::to_string(i));
      boxes.push_back({&o, Vec3(float(i % 10) - 5, -0.5f, float(i / 10) - 5)});
    }
  }
  std::optional<ParticleSegmentHit> castSegment(Vec3 from, Vec3 to, float, uint32_t) override {
    std::optional<ParticleSegmentHit> best;
    for (const Box& b : boxes) {
      // Top face only: flame falls on the boxes.
      const float top = b.min.y + 0.5f;
      // Keeps only segments that cross the top going down. This also makes from.y - to.y positive,
      // so the division below never sees zero.
      if (from.y < top || to.y >= top) continue;
      // Fraction of the segment travelled at the crossing: from y = 0.3 to y = -0.1 it is 0.3 /
      // 0.4 = 0.75.
      const float k = (from.y - top) / (from.y - to.y);
      const Vec3 p = glm::mix(from, to, k);
      // The footprint is half a unit wide and the spacing one unit, so flame can fall between
      // boxes: x = 2.2 is over a column, x = 2.7 is in a gap.
      if (p.x < b.min.x || p.x > b.min.x + 0.5f || p.z < b.min.z || p.z > b.min.z + 0.5f) continue;
      if (!best || k < best->fraction) best = ParticleSegmentHit{p, {0, 1, 0}, k, b.object};
    }
    return best;
  }
  struct Box {
    // Not owned; the world that created the object must outlive this entry.
    SceneObject* object;
    Vec3 min;
  };
  std::vector<Box> boxes;
};

void BM_FlameAgainstHundredColliders(benchmark::State& state) {
  World world;
  world.system<ParticleSystem>().setCollisionWorld(std::make_unique<Boxes>(world));
  world.content().templateFromText("Flame", R"({"objects": [{"name": "Flame", "components": [{"type": "ParticleEmitter",
      "rateOverTime": 200, "startLifetime": 1.5, "startSpeed": 3, "gravityModifier": 0.5, "simulationSpace": "World",
      "shape": {"type": "Cone", "radius": 0.02, "angle": 40},
      "collision": {"enabled": true, "lifetimeLoss": 1, "maxTestsPerFrame": 64}}]}]})");
  SceneObject& flame = world.instantiate("Flame", Vec3(0, 1.5f, 0));
  flame.transform().setEulerAngles({90, 0, 0});
  // Two simulated seconds outlast the 1.5 s lifetime, so births and deaths have evened out before
  // timing starts, with at most about 300 particles alive.
  for (int i = 0; i < 120; ++i) world.step(1.0 / 60);
  auto& system = world.system<ParticleSystem>();
  for (auto _ : state) system.simulate(world, 1.0 / 60);
  state.counters["particles"] = double(flame.getComponent<ParticleEmitter>()->count());
}
BENCHMARK(BM_FlameAgainstHundredColliders)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
