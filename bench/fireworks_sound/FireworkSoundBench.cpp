// What a big burst's sounds cost a frame: one batch preparing a sound every
// 0.05 s for hundreds of particles, with the delayed plays waiting.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/audio/AudioListener.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/fireworks/FireworksParticleSoundSystem.h"
#include "packages/soundplayer/SoundPlayer.h"

namespace fw {
namespace {

Asset<AudioClip> clip(const char* name) {
  std::vector<float> samples(48000 / 5, 0.1f);
  return Asset<AudioClip>(std::make_shared<const AudioClip>(name, 48000, 1, std::move(samples)), name);
}

// A world with a player and `bursts` effects 100 units away, each of which
// has just seen `particles` particles born.
struct BurstWorld {
  explicit BurstWorld(int bursts, int particles) : world(std::make_unique<World>()) {
    SceneObject& player = world->createObject("Player");
    player.setTag("Player");
    player.addComponent<AudioListener>();
    for (int i = 0; i < bursts; ++i) {
      SceneObject& o = world->createObject("Burst");
      o.transform().setPosition(Vec3(float(i), 50, 100));
      auto& e = o.addComponent<ParticleEmitter>();
      e.looping = false;
      e.playOnCreation = false;
      e.rateOverTime = 0;
      e.startLifetime = MinMaxFloat(60);
      e.maxParticles = particles;
      auto& s = o.addComponent<FireworksParticleSoundSystem>();
      s.BornSounds = {clip("a"), clip("b")};
      s.DieSounds = {clip("c")};
      emitters.push_back(&e);
    }
    world->step(1.0 / 60);
    for (ParticleEmitter* e : emitters) e->emit(particles);
  }
  std::unique_ptr<World> world;
  std::vector<ParticleEmitter*> emitters;
};

void BM_BurstSoundFrame(benchmark::State& state) {
  const int bursts = int(state.range(0));
  const int particles = int(state.range(1));
  auto w = std::make_unique<BurstWorld>(bursts, particles);
  int frames = 0;
  for (auto _ : state) {
    w->world->step(1.0 / 60);
    // A batch of n sounds lasts n × 0.05 s; start again once it is over.
    if (++frames == particles * 3 + 60) {
      state.PauseTiming();
      w = std::make_unique<BurstWorld>(bursts, particles);
      frames = 0;
      state.ResumeTiming();
    }
  }
  state.counters["players"] = double(w->world->system<SoundPlayer>().poolSize());
}
BENCHMARK(BM_BurstSoundFrame)->Args({1, 400})->Args({8, 400})->Args({8, 50})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw
BENCHMARK_MAIN();
