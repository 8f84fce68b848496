// Mixing cost of the capture mixer, and what the pooled sound player costs
// and keeps in memory while hundreds of sounds a second come and go.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <numbers>

#include "engine/audio/AudioListener.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/World.h"
#include "packages/soundplayer/SoundPlayer.h"

// Counts what the process holds on the heap, to see growth after warm-up.
namespace {
std::atomic<int64_t> gLiveBytes{0};
std::atomic<int64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size + 16);
  if (!p) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = size;
  gLiveBytes += int64_t(size);
  ++gAllocations;
  return static_cast<char*>(p) + 16;
}
// Our operator new hands out malloc'ed memory: free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
  if (!p) return;
  void* base = static_cast<char*>(p) - 16;
  gLiveBytes -= int64_t(*static_cast<std::size_t*>(base));
  std::free(base);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace fw {
namespace {

std::shared_ptr<const AudioClip> noiseClip(double seconds, int rate) {
  std::vector<float> s(size_t(seconds * rate));
  uint32_t x = 1;
  for (float& v : s) {
    x = x * 1664525u + 1013904223u;
    v = float(int32_t(x)) / 4.3e9f;
  }
  return std::make_shared<const AudioClip>("noise", rate, 1, std::move(s));
}

void CaptureMix(benchmark::State& state) {
  const int voices = int(state.range(0));
  NullAudioBackend mixer;  // its mixer, driven by hand
  const auto clip = noiseClip(2.0, 44100);
  for (int i = 0; i < voices; ++i) {
    VoiceMix m;
    m.gain = 0.01f;
    m.pitch = 0.8f + 0.4f * float(i) / float(voices);
    m.loop = true;
    const float a = float(i) * 0.1f;
    m.direction = Vec3(std::sin(a), 0, std::cos(a));
    mixer.start(clip, m, 0.01 * i);
  }
  constexpr int kFrames = 800;  // one 60 Hz frame at 48 kHz
  std::vector<float> out(2 * kFrames);
  int64_t frames = 0;
  for (auto _ : state) {
    mixer.mix(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
    frames += kFrames;
  }
  // Seconds of sound made per second of work: the real-time factor.
  state.counters["x_realtime"] = benchmark::Counter(double(frames) / 48000.0, benchmark::Counter::kIsRate);
  state.counters["voices"] = voices;
}
BENCHMARK(CaptureMix)->Arg(32)->Arg(256)->Unit(benchmark::kMicrosecond);

// One second of game at 60 frames: 500 sounds prepared, shaped and played
// through the sound player, the fireworks' way.
void SoundPlayer500(benchmark::State& state) {
  World world;
  world.createObject("Ears").addComponent<AudioListener>();
  SceneObject& burst = world.createObject("Burst");
  SoundPlayer& sounds = world.system<SoundPlayer>();
  sounds.setIgnoreDuplicateSounds(false);
  const Asset<AudioClip> clip(noiseClip(0.3, 44100), "noise");
  AnimationCurve curve({{20, 1}, {77.5f, 0.35f}, {250, 0}});
  curve.smoothTangents(1, 0.025f);
  const auto second = [&] {
    int made = 0;
    for (int frame = 0; frame < 60; ++frame) {
      const int due = (frame + 1) * 500 / 60;
      for (; made < due; ++made) {
        SoundHandle h =
            sounds.sound(sounds.prepareSound(clip, world.random().range(0.8f, 1.2f), false, &burst.transform()));
        h.setVolume(1).setMin3DDistance(20).setMax3DDistance(250).setSpatialBlend(1).setSpread(60).setDopplerLevel(0);
        h.setPitch(world.random().range(0.8f, 1.2f)).setRolloffMode(AudioRolloffMode::Custom);
        h.setCustomRolloffCurve(curve);
        h.play();
      }
      world.step(1.0 / 60);
    }
  };
  second();  // warm-up: the pool and every buffer reach their size
  second();
  const int64_t bytesAfterWarmUp = gLiveBytes;
  const int64_t allocationsBefore = gAllocations;
  int64_t seconds = 0;
  for (auto _ : state) {
    second();
    ++seconds;
  }
  state.counters["heap_growth_bytes"] = double(gLiveBytes - bytesAfterWarmUp);
  state.counters["allocs_per_sound"] = double(gAllocations - allocationsBefore) / double(seconds * 500);
  state.counters["players"] = sounds.poolSize();
}
BENCHMARK(SoundPlayer500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
