// Physics figures: 1,000 mixed bodies settling on a terrain, stepped by the
// engine and by a bare Bullet world set up the same way; ray casts and
// sphere overlaps against the settled world.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

namespace fw {
namespace {

constexpr int kBodies = 1000;
// 129 samples enclose 128 cells, which puts the samples exactly one unit apart on a terrain of
// 128.
constexpr int kSamples = 129;
constexpr float kTerrainSize = 128;
constexpr int kSettleFrames = 300;

// Heights lie between 0 and 1, stored row by row with x running fastest; both scenes scale them by
// 4. The first sample is 0.5 + 0.25 × (0 + 1) = 0.75, a height of 3 units.
std::vector<float> terrainHeights() {
  std::vector<float> h(size_t(kSamples) * kSamples);
  for (int z = 0; z < kSamples; ++z) {
    for (int x = 0; x < kSamples; ++x) {
      h[size_t(z * kSamples + x)] = 0.5f + 0.25f * (std::sin(float(x) * 0.1f) + std::cos(float(z) * 0.13f));
    }
  }
  return h;
}

// Where body i starts and what it is: 0 box, 1 sphere, 2 capsule.
struct Placement {
  Vec3 position;
  int kind;
};
// The fixed seed gives both scenes the same bodies on every call. They stand in rows of 32, two
// units apart; body 100 is in column 4, row 3, so near x = -24, z = -26, and is a sphere (100 % 3
// = 1). Jitter of at most 0.3 leaves neighbours at least 1.4 apart. Adding or reordering random
// draws changes the whole scene.
std::vector<Placement> placements() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> jitter(-0.3f, 0.3f), height(3, 6);
  std::vector<Placement> out;
  for (int i = 0; i < kBodies; ++i) {
    const float x = -32 + 2.0f * float(i % 32) + jitter(rng);
    const float z = -32 + 2.0f * float(i / 32) + jitter(rng);
    out.push_back({{x, height(rng), z}, i % 3});
  }
  return out;
}

// ---------------------------------------------------------------- the engine

struct EngineScene {
  World world;
  // Bound from world, so it has to stay declared after it.
  PhysicsWorld& physics;
  EngineScene() : physics(world.system<PhysicsWorld>()) {
    World::Scope scope(world);
    SceneObject& ground = world.createObject("Ground");
    // Shifts the terrain by half its size, to match the bare scene, where Bullet centres a height
    // field on its origin.
    ground.transform().setPosition({-kTerrainSize / 2, 0, -kTerrainSize / 2});
    ground.addComponent<TerrainCollider>().setHeights(kSamples, kSamples, terrainHeights(),
                                                      {kTerrainSize, 4, kTerrainSize});
    for (const Placement& p : placements()) {
      SceneObject& o = world.createObject("Body");
      o.transform().setPosition(p.position);
      if (p.kind == 0) {
        // Full edge lengths here; the bare scene's btBoxShape takes half of each.
        o.addComponent<BoxCollider>().setSize({0.6f, 0.4f, 0.8f});
      } else if (p.kind == 1) {
        o.addComponent<SphereCollider>().setRadius(0.3f);
      } else {
        auto& c = o.addComponent<CapsuleCollider>();
        c.setRadius(0.2f);
        // Total height including the round caps. Bullet's capsule counts only the straight part:
        // 0.9 - 2 × 0.2 = 0.5.
        c.setHeight(0.9f);
      }
      o.addComponent<RigidBody>();
    }
    physics.syncTransforms();
  }
  // Steps the whole world, so the engine's figure includes everything it does around the physics.
  void frame() { world.step(GameTime::kFixedStep); }
};

// ---------------------------------------------------------------- bare Bullet

struct BareScene {
  // Declaration order matters here: the dispatcher and world keep pointers to the members above
  // them, and destruction runs in reverse.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // The height field shape reads this buffer in place without copying, so it must outlive terrain
  // and never be resized.
  std::vector<float> heights = terrainHeights();
  std::unique_ptr<btHeightfieldTerrainShape> terrain;
  btCollisionObject ground;
  btBoxShape boxShape{btVector3(0.3f, 0.2f, 0.4f)};
  btSphereShape sphereShape{0.3f};
  btCapsuleShape capsuleShape{0.2f, 0.5f};
  // Bullet does not own the bodies added to it; these pointers do.
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  BareScene() {
    world.setGravity(btVector3(0, -9.81f, 0));
    // Bullet then refreshes bounding boxes only for active bodies, so sleeping ones cost less as
    // the pile settles.
    world.setForceUpdateAllAabbs(false);
    const auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    // The 1 makes y the up axis and the last argument flips the diagonal that splits each cell
    // into triangles.
    terrain = std::make_unique<btHeightfieldTerrainShape>(kSamples, kSamples, heights.data(), *lo, *hi, 1, true);
    const float spacing = kTerrainSize / float(kSamples - 1);
    terrain->setLocalScaling(btVector3(spacing, 4, spacing));
    terrain->buildAccelerator();
    ground.setCollisionShape(terrain.get());
    // Bullet puts the middle of the height range at the shape's origin. Raising it by that middle
    // restores the real heights: with a range of 0.1 to 0.9 the shift is 0.5 × 1.0 × 4 = 2.
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f * (*lo + *hi) * 4, 0)));
    world.addCollisionObject(&ground);
    for (const Placement& p : placements()) {
      // All bodies of a kind share one shape, which therefore has to outlive them.
      btCollisionShape* shape = p.kind == 0   ? static_cast<btCollisionShape*>(&boxShape)
                                : p.kind == 1 ? static_cast<btCollisionShape*>(&sphereShape)
                                              : static_cast<btCollisionShape*>(&capsuleShape);
      btVector3 inertia;
      shape->calculateLocalInertia(1, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, shape, inertia);
      info.m_startWorldTransform =
          btTransform(btQuaternion::getIdentity(), btVector3(p.position.x, p.position.y, p.position.z));
      // Bullet multiplies angular velocity by (1 - damping)^dt, so this value, about 0.049, gives
      // a decay of exp(-0.05 × dt).
      info.m_angularDamping = 1 - std::exp(-0.05f);
      info.m_linearSleepingThreshold = 0.08f;
      info.m_angularSleepingThreshold = 0.1f;
      auto rb = std::make_unique<btRigidBody>(info);
      btVector3 mn, mx;
      shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 half = (mx - mn) * 0.5f;
      // The smallest half extent sets the continuous collision limits. For a sphere r is 0.3, so a
      // move of more than 0.15 in one step is swept with a sphere of 0.12; for the box r is 0.2,
      // giving 0.1 and 0.08.
      const float r = std::min(half.x(), std::min(half.y(), half.z()));
      rb->setCcdMotionThreshold(r * 0.5f);
      rb->setCcdSweptSphereRadius(r * 0.4f);
      world.addRigidBody(rb.get());
      bodies.push_back(std::move(rb));
    }
  }
  // The bodies and the ground are declared after world and so are destroyed before it; without
  // these removals the world's destructor would follow dangling pointers.
  ~BareScene() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
  // Zero substeps makes Bullet take one step of exactly the given time, with no accumulator or
  // interpolation.
  void frame() { world.stepSimulation(GameTime::kFixedStep, 0, GameTime::kFixedStep); }
};

// Settling from the drop to rest, one physics step per frame.
template <class Scene>
void settle(benchmark::State& state) {
  // Sums only the frame loops by its own clock, so building and destroying scenes and the pause
  // calls stay out of us_per_step.
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSettleFrames; ++i) scene->frame();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
  // Three iterations are 900 steps, so 1.8 s in total would read as 2,000 µs.
  state.counters["us_per_step"] = seconds * 1e6 / double(state.iterations() * kSettleFrames);
}

void BM_SettleEngine(benchmark::State& state) { settle<EngineScene>(state); }
void BM_SettleBareBullet(benchmark::State& state) { settle<BareScene>(state); }
BENCHMARK(BM_SettleEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SettleBareBullet)->Unit(benchmark::kMillisecond)->Iterations(3);

// Both in turn, in the same run: the engine's step time over Bullet's alone.
void BM_SettleRatio(benchmark::State& state) {
  double engine = 0, bare = 0;
  for (auto _ : state) {
    for (int round = 0; round < 2; ++round) {
      // Both scenes are built before the first clock reading and live until the round ends, so
      // neither setup nor teardown is counted.
      auto e = std::make_unique<EngineScene>();
      auto b = std::make_unique<BareScene>();
      auto t0 = std::chrono::steady_clock::now();
      for (int i = 0; i < kSettleFrames; ++i) e->frame();
      auto t1 = std::chrono::steady_clock::now();
      for (int i = 0; i < kSettleFrames; ++i) b->frame();
      auto t2 = std::chrono::steady_clock::now();
      engine += std::chrono::duration<double>(t1 - t0).count();
      bare += std::chrono::duration<double>(t2 - t1).count();
    }
  }
  // A ratio of summed times over two rounds, 600 steps each; above 1 the engine is slower than
  // bare Bullet.
  state.counters["engine_over_bullet"] = engine / bare;
}
BENCHMARK(BM_SettleRatio)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---------------------------------------------------------------- queries

EngineScene& settled() {
  // Built and settled on the first call, then shared by the query benchmarks until the program
  // exits. They call it before their timed loops, and must not move bodies or the later ones would
  // measure another scene.
  static std::unique_ptr<EngineScene> scene = [] {
    auto s = std::make_unique<EngineScene>();
    for (int i = 0; i < kSettleFrames; ++i) s->frame();
    return s;
  }();
  return *scene;
}

void BM_Raycast(benchmark::State& state) {
  EngineScene& scene = settled();
  World::Scope scope(scene.world);
  std::mt19937 rng(3);
  std::uniform_real_distribution<float> across(-34, 34), tilt(-0.3f, 0.3f);
  std::vector<std::pair<Vec3, Vec3>> rays;
  // Rays are drawn beforehand to keep the random generator out of the timing. They start at y =
  // 20, well above the terrain's limit of 4, and point mostly down.
  for (int i = 0; i < 4096; ++i) rays.push_back({{across(rng), 20, across(rng)}, {tilt(rng), -1, tilt(rng)}});
  size_t i = 0;
  int hits = 0;
  RaycastHit hit;
  for (auto _ : state) {
    // The mask wraps the index only because the number of rays is a power of two; change both
    // together.
    const auto& r = rays[i++ & 4095];
    hits += scene.physics.raycast(r.first, r.second, hit, 100);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Raycast);

void BM_SegmentCastParticle(benchmark::State& state) {
  EngineScene& scene = settled();
  World::Scope scope(scene.world);
  std::mt19937 rng(4);
  std::uniform_real_distribution<float> across(-34, 34), y(0.3f, 3);
  std::vector<Vec3> points;
  for (int i = 0; i < 4096; ++i) points.push_back({across(rng), y(rng), across(rng)});
  size_t i = 0;
  SegmentHit hit;
  int hits = 0;
  for (auto _ : state) {
    const Vec3 p = points[i++ & 4095];
    // Each segment is about 0.12 long and slopes downwards, a far shorter query than the ray casts
    // above.
    hits += scene.physics.segmentCast(p, p + Vec3(0.05f, -0.1f, 0.05f), 0.05f, hit);
  }
  benchmark::DoNotOptimize(hits);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SegmentCastParticle);

void BM_OverlapSphereRadius5(benchmark::State& state) {
  EngineScene& scene = settled();
  World::Scope scope(scene.world);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-30, 30);
  std::vector<Vec3> centres;
  for (int i = 0; i < 1024; ++i) centres.push_back({across(rng), 1, across(rng)});
  // Room for 64 results. The starting grid has one body per 4 square units, so a circle of radius
  // 5 covers roughly 20 of them.
  Collider* found[64];
  size_t i = 0;
  int total = 0;
  for (auto _ : state) total += scene.physics.overlapSphere(centres[i++ & 1023], 5, found);
  benchmark::DoNotOptimize(total);
  state.counters["colliders_found"] = benchmark::Counter(double(total) / double(state.iterations()));
}
BENCHMARK(BM_OverlapSphereRadius5);

// Uses the same seed and range as the array version, hence the same centres, so the difference in
// time comes from returning the results in a container.
void BM_OverlapSphereRadius5Vector(benchmark::State& state) {
  EngineScene& scene = settled();
  World::Scope scope(scene.world);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> across(-30, 30);
  std::vector<Vec3> centres;
  for (int i = 0; i < 1024; ++i) centres.push_back({across(rng), 1, across(rng)});
  size_t i = 0;
  size_t total = 0;
  for (auto _ : state) total += scene.physics.overlapSphere(centres[i++ & 1023], 5).size();
  benchmark::DoNotOptimize(total);
}
BENCHMARK(BM_OverlapSphereRadius5Vector);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
