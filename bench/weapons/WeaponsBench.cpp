// The weapons kit under load: eight players' rifles firing Auto (ten shots
// a second each) at a wall, with tracers, impacts and their sounds. One
// benchmark iteration is one frame of 1/60 s. Besides the time, it counts
// what the frames allocate once warmed up (`allocs/frame`) and how much
// live heap grew over the measured frames (`heap_growth_bytes`): pools
// hand out and never allocate, so the growth stays at zero and the
// allocations per frame stay those of the same world with the trigger
// released (the engine's own frame).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/input/bl_MobileButton.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

// The counting allocator pairs malloc with free under operator new/delete.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {
std::atomic<long long> g_allocs{0};
std::atomic<long long> g_live{0};
}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  g_allocs.fetch_add(1, std::memory_order_relaxed);
  g_live.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  g_live.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace fw {
namespace {

constexpr int kShooters = 8;
constexpr double kFrame = 1.0 / 60;

void BM_EightRiflesFiringAuto(benchmark::State& state) {
  World world(WorldOptions{.headless = true, .name = "weapons-bench"});
  World::Scope scope(world);
  world.log().setStderrEnabled(false);
  auto make = [&](const std::string& name, const std::string& json) -> SceneObject& {
    world.content().templateFromText(name, json);
    return world.instantiate(name);
  };
  make("BenchSystems", R"({"objects": [{"name": "Systems", "components": [
      {"type": "PoolSystem"}, {"type": "WorldAudioPool", "WorldSFXSourceTemplate": "WorldSFXSource"},
      {"type": "ImpactManager",
       "DefaultSettings": {"ParticleTemplate": "ImpactDirt", "ImpactSound": "sounds/impact_dirt.wav"},
       "ImpactSettings": [{"ParticleTemplate": "ImpactWood", "ImpactSound": "sounds/impact_wood.wav",
                           "TargetMaterial": "RangeWood"}]}]}]})");
  make("BenchWall", R"({"objects": [{"name": "Wall", "position": [0, 1.6, 12], "components": [
      {"type": "BoxCollider", "size": [40, 20, 0.2]},
      {"type": "MeshRenderer", "mesh": {"shape": "box", "size": [40, 20, 0.2]}, "material": "RangeWood"}]}]})");
  make("BenchFire",
       R"({"objects": [{"name": "Fire", "components": [{"type": "bl_MobileButton", "ButtonName": "Fire"}]}]})");
  world.step(kFrame);
  for (int i = 0; i < kShooters; ++i) {
    make("BenchShooter" + std::to_string(i), R"({"objects": [{"name": "Shooter", "layer": "Player", "position": [)" +
                                                 std::to_string(i - 4) + R"(, 0, 0], "components": [
        {"type": "Controller", "MainCamera": {"object": "Shooter/Head/Cam"}, "WeaponCamera": {"object": "Shooter/Head/Cam"},
         "CameraPosition": {"object": "Shooter/Head"}},
        {"type": "WeaponManager", "startingWeapons": ["Rifle"], "startingAmmo": [{"ammoType": 1, "amount": 999}],
         "WeaponPosition": {"object": "Shooter/Head/Cam/Mount"}, "controller": {"object": "Shooter"}}],
        "children": [{"name": "Head", "position": [0, 1.6, 0], "children": [{"name": "Cam",
          "components": [{"type": "Camera", "fieldOfView": 60}, {"type": "CameraShakeReceiver"}],
          "children": [{"name": "Mount", "position": [0.2, -0.2, 0.4]}]}]}]}]})");
  }
  world.step(kFrame);
  // Range 1: the rifles fire; range 0: the same world with the trigger
  // released, the engine's own per-frame cost to compare with.
  auto* fire = world.findFirst<bl_MobileButton>();
  if (state.range(0)) fire->pointerDown(0);
  // Warm-up: every pool used round once, every list at its working size.
  for (int i = 0; i < 600; ++i) world.step(kFrame);

  // 999 rounds each last the 3,000 measured frames (50 s at 10 shots a second).
  auto roundsUsed = [&] {
    long long n = 0;
    for (WeaponManager* m : world.findAll<WeaponManager>())
      n += (999 - m->GetAmmo(1)) + (30 - m->CurrentWeapon()->ClipContent());
    return n;
  };
  const long long used0 = roundsUsed();
  const long long allocs0 = g_allocs.load(), live0 = g_live.load();
  int frames = 0;
  for (auto _ : state) {
    world.step(kFrame);
    ++frames;
  }
  state.counters["allocs/frame"] = double(g_allocs.load() - allocs0) / double(frames);
  state.counters["heap_growth_bytes"] = double(g_live.load() - live0);
  state.counters["shots/frame"] = double(roundsUsed() - used0) / double(frames);
}
BENCHMARK(BM_EightRiflesFiringAuto)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->Iterations(3000);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
