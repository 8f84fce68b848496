// The engine core's costs per frame: components, routines, instantiation.

#include <benchmark/benchmark.h>

#include "engine/core/Content.h"
#include "engine/core/World.h"

namespace fw {
namespace {

// Each benchmark fills a fresh World with one kind of load and then times either world.step() or
// instantiate(). The small components below do next to nothing themselves, so the figures show the
// engine's own cost of visiting, waking or copying them. The step benchmarks run one untimed step
// first, which keeps first-frame work out of the measure.
class EmptyStep : public Component {
 public:
  void onFrame() override {}
};

// A renderer or collider: nothing to do in the frame's passes.
class Idle : public Component {};

// The loop never ends, so the number of waiting routines stays the same throughout the timing.
class Waiter : public Component {
 public:
  Routine Loop() {
    for (;;) co_await waitSeconds(0);
  }
};

void BM_FrameOf10000EmptyComponents(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) world.createObject("o").addComponent<EmptyStep>();
  world.step(0.016);
  for (auto _ : state) world.step(0.016);
}
BENCHMARK(BM_FrameOf10000EmptyComponents)->Unit(benchmark::kMicrosecond);

// A city's mix: most components override no per-frame hook.
void BM_FrameOf10000IdleAnd100StepComponents(benchmark::State& state) {
  World world;
  for (int i = 0; i < 10000; ++i) {
    SceneObject& o = world.createObject("o");
    o.addComponent<Idle>();
    // True for i = 0, 100, 200 and so on, which gives 100 stepping components among the 10,000
    // idle ones.
    if (i % 100 == 0) o.addComponent<EmptyStep>();
  }
  world.step(0.016);
  for (auto _ : state) world.step(0.016);
}
BENCHMARK(BM_FrameOf10000IdleAnd100StepComponents)->Unit(benchmark::kMicrosecond);

void BM_FrameOf1000WaitingRoutines(benchmark::State& state) {
  World world;
  for (int i = 0; i < 1000; ++i) {
    auto& w = world.createObject("w").addComponent<Waiter>();
    w.startRoutine(w.Loop());
  }
  world.step(0.016);
  for (auto _ : state) world.step(0.016);
}
BENCHMARK(BM_FrameOf1000WaitingRoutines)->Unit(benchmark::kMicrosecond);

void BM_Instantiate20ObjectTemplate(benchmark::State& state) {
  World world;
  std::string children;
  // Nineteen children plus the root make the twenty objects; the comma goes before each child but
  // the first.
  for (int i = 0; i < 19; ++i) {
    children += std::string(i ? "," : "") + R"({"name": "Part)" + std::to_string(i) +
                R"(", "position": [0, 1, 0], "components": [{"type": "Spinner20"}]})";
  }
  struct Spinner20 : Component {
    Ref<SceneObject> root;
    float speed = 1;
    static void describe(TypeBuilder<Spinner20>& t) {
      t.field("root", &Spinner20::root).field("speed", &Spinner20::speed);
    }
  };
  // Registered before the template is read, because its text refers to the type by this name.
  registerType<Spinner20>("Spinner20");
  const auto tpl = world.content().templateFromText(
      "Twenty", R"({"objects": [{"name": "Root", "components": [{"type": "Spinner20", "root": {"object": "Root"}}],
                    "children": [)" +
                    children + "]}]}");
  const TemplateRef ref(tpl);
  int made = 0;
  for (auto _ : state) {
    SceneObject& o = world.instantiate(ref, Vec3(0), identityRotation());
    benchmark::DoNotOptimize(&o);
    // Keep the world small so the measure is the copy, not a growing scene.
    if (++made % 256 == 0) {
      state.PauseTiming();
      world.step(0.016);
      state.ResumeTiming();
    }
    // Timed along with the copy, unlike the world step above, which runs with the clock paused.
    world.destroy(o);
  }
}
BENCHMARK(BM_Instantiate20ObjectTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
