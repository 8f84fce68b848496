// A frame of N lit meshes (plus 5,000 particles and 100 lines on the GL
// path) through the null and the GL offscreen renderers at 1280x720. The GL
// case needs a display: run it under xvfb-run. Its wall time includes
// waiting for the frame (a read-back of the pixels forces it to finish);
// the counter cpu_ms is the renderer's own time to gather and issue it.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/PointLight.h"
#include "engine/render/RenderSystem.h"

namespace {

using namespace fw;

class Particles : public Component {
 public:
  std::vector<Vec3> p;
  std::vector<float> s;
  std::vector<Color> c;
  void onLateFrame() override {
    world().system<RenderSystem>().submitParticles({.positions = p, .sizes = s, .colors = c});
  }
};

std::unique_ptr<World> scene(const char* render, int meshes, int particles, int lines) {
  auto w = std::make_unique<World>(WorldOptions{.launch = {{"render", render}, {"resolution", "1280x720"}}});
  World::Scope scope(*w);
  auto& cam = w->createObject("Cam");
  cam.setTag("MainCamera");
  cam.transform().setPosition({0, 6, -20});
  cam.transform().setEulerAngles({15, 0, 0});
  cam.addComponent<Camera>();
  auto& moon = w->createObject("Moon");
  moon.transform().setEulerAngles({50, 30, 0});
  moon.addComponent<DirectionalLight>();
  const std::shared_ptr<const Mesh> shapes[] = {Mesh::box(), Mesh::sphere(0.5f), Mesh::cylinder(0.4f, 1),
                                                Mesh::capsule(0.4f, 1.2f)};
  auto mat = Material::make(ShaderKind::Lit, {0.7f, 0.5f, 0.4f, 1});
  for (int i = 0; i < meshes; ++i) {
    auto& o = w->createObject("Mesh");
    o.transform().setPosition({float(i % 20) * 1.5f - 15, 0.5f, float(i / 20) * 1.5f});
    auto& r = o.addComponent<MeshRenderer>();
    r.mesh = shapes[i % 4];
    r.setSharedMaterial(mat);
  }
  for (int i = 0; i < 4; ++i) {
    auto& l = w->createObject("Flash");
    l.transform().setPosition({float(i) * 6 - 9, 3, 5});
    l.addComponent<PointLight>().range = 8;
  }
  for (int i = 0; i < lines; ++i) {
    auto& line = w->createObject("Line").addComponent<LineRenderer>();
    for (int k = 0; k < 10; ++k) line.positions.push_back({float(i % 25) - 12, float(k) * 0.3f, float(i / 25) - 4});
    line.startWidth = line.endWidth = 0.05f;
  }
  auto& ps = w->createObject("Sparks").addComponent<Particles>();
  for (int i = 0; i < particles; ++i) {
    const float a = float(i) * 0.37f;
    ps.p.push_back({std::sin(a) * 8, 8 + std::cos(a * 1.3f) * 3, 10 + std::cos(a) * 4});
    ps.s.push_back(0.2f);
    ps.c.push_back({1, 0.6f, 0.2f, 0.8f});
  }
  return w;
}

void NullFrame(benchmark::State& state) {
  auto w = scene("null", int(state.range(0)), 5000, 100);
  for (auto _ : state) w->step(1.0 / 60);
}
BENCHMARK(NullFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

// Gathering alone: what a frame costs the CPU before any GL call.
void GatherFrame(benchmark::State& state) {
  auto w = scene("null", int(state.range(0)), 0, 100);
  auto& r = w->system<RenderSystem>();
  for (auto _ : state) benchmark::DoNotOptimize(r.buildFrame().meshes.size());
}
BENCHMARK(GatherFrame)->Arg(200)->Arg(2000)->Unit(benchmark::kMicrosecond);

void GlFrame(benchmark::State& state) {
  auto w = scene("offscreen", int(state.range(0)), 5000, 100);
  auto& r = w->system<RenderSystem>();
  if (!r.drawsPixels()) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  std::vector<uint8_t> pixels;
  int width = 0, height = 0;
  double cpu = 0;
  for (auto _ : state) {
    w->step(1.0 / 60);
    cpu += r.stats().cpuMilliseconds;
    r.readPixels(pixels, width, height);
  }
  state.counters["cpu_ms"] = cpu / double(state.iterations());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(GlFrame)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
