// Routing pointer events and drawing canvases with a few hundred widgets:
// a HUD grid of buttons, some behind a shown panel, some inside hidden ones.

#include <benchmark/benchmark.h>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace fw {
namespace {

// Builds a world with a grid of labelled buttons and measures taps, raycasts, drags and whole
// frames on it. The constructor makes the scene and steps the world once, so each benchmark starts
// from a scene that has already run a frame. The input benchmarks feed touches to the UiSystem and
// then call deliverInput themselves, without stepping the world. The frame benchmark steps the
// world and feeds no input.
struct Hud {
  World world;
  // Members are built in order: the world first, then its scope, then the system taken from it.
  World::Scope scope{world};
  UiSystem& ui = world.system<UiSystem>();
  int clicks = 0;

  // `buttons` buttons with a label each, in panels of 20, every third panel
  // hidden, on two canvases.
  explicit Hud(int buttons) {
    ui.setScreenSize({1280, 720});
    SceneObject* canvases[2] = {&world.createObject("Back"), &world.createObject("Front")};
    canvases[0]->addComponent<Canvas>().sortingOrder = 0;
    canvases[1]->addComponent<Canvas>().sortingOrder = 1;
    SceneObject* panel = nullptr;
    for (int i = 0; i < buttons; ++i) {
      if (i % 20 == 0) {
        // Panels alternate between the canvases. Button 45 opens no panel but sits in panel 2,
        // which is on the back canvas and hidden, as 2 % 3 is 2.
        panel = &world.createObject("Panel", canvases[(i / 20) % 2]);
        RectTransform::of(*panel).stretchToParent();
        auto& g = panel->addComponent<CanvasGroup>();
        if ((i / 20) % 3 == 2) g.hide();
      }
      SceneObject& b = world.createObject("Button", panel);
      auto& rt = RectTransform::of(b);
      rt.setSizeDelta({60, 30});
      rt.setAnchoredPosition({float(i % 20) * 62 - 600, float(i / 20 % 20) * 32 - 320});
      b.addComponent<Image>();
      // The listener keeps this Hud's address, so the object must stay where it was built.
      b.addComponent<Button>().onClick().addListener([this] { ++clicks; });
      SceneObject& label = world.createObject("Label", &b);
      RectTransform::of(label).stretchToParent();
      auto& t = label.addComponent<Text>();
      t.setText("<b>Buy</b> 100");
      // Keeps the label, which covers the whole button, from taking the pointer itself.
      t.setRaycastTarget(false);
    }
    world.step(1.0 / 60);
  }
};

void BM_TapThroughWidgets(benchmark::State& state) {
  Hud hud(int(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    // Steps with the grid's own spacing of 62 by 32 over 20 columns and 10 rows, so the tap points
    // repeat after 200 passes.
    const Vec2 at(40 + float(i % 20) * 62, 40 + float(i / 20 % 10) * 32);
    hud.ui.feedTouch(0, at, PointerPhase::Down);
    hud.ui.feedTouch(0, at, PointerPhase::Up);
    hud.ui.deliverInput();
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 2);  // events routed
  state.counters["clicks"] = double(hud.clicks);
}
BENCHMARK(BM_TapThroughWidgets)->Arg(100)->Arg(300)->Arg(600);

void BM_Raycast(benchmark::State& state) {
  Hud hud(int(state.range(0)));
  // One raycast before timing, so any first-call work stays out of the result.
  hud.ui.raycast({640, 360});
  for (auto _ : state) benchmark::DoNotOptimize(hud.ui.raycast({640, 360}));
}
BENCHMARK(BM_Raycast)->Arg(300);

void BM_DragOneFinger(benchmark::State& state) {
  Hud hud(int(state.range(0)));
  hud.ui.feedTouch(1, {100, 100}, PointerPhase::Down);
  // The press is delivered on its own first, so the timed loop holds only moves of a finger
  // already down.
  hud.ui.deliverInput();
  float x = 100;
  for (auto _ : state) {
    // Sweeps right in steps of 7 and returns to 100 once past 1200, which happens after 1206.
    x = x > 1200 ? 100 : x + 7;
    hud.ui.feedTouch(1, {x, 100}, PointerPhase::Move);
    hud.ui.deliverInput();
  }
}
BENCHMARK(BM_DragOneFinger)->Arg(300);

void BM_FrameWithCanvases(benchmark::State& state) {
  Hud hud(int(state.range(0)));
  for (auto _ : state) hud.world.step(1.0 / 60);
  // Read after the loop, so it describes the last frame's draw list.
  state.counters["commands"] = double(hud.ui.canvasDrawList().commands().size());
}
BENCHMARK(BM_FrameWithCanvases)->Arg(300);

}  // namespace
}  // namespace fw

BENCHMARK_MAIN();
