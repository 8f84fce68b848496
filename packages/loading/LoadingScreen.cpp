#include "packages/loading/LoadingScreen.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(LoadingScreen);
FW_REGISTER_TYPE(LoadingProgress);

namespace {

bool loadRunning(World& world) {
  const LoadingProgress* busy = world.findFirst<LoadingProgress>();
  return busy && busy->running();
}

// The overlay's copy, kept through the scene change, starts the load.
void beginBehind(World& world, SceneObject& copy, const std::string& overlayName, const std::string& scene) {
  world.keepAcrossSceneLoads(copy);
  LoadingProgress* progress = copy.getComponent<LoadingProgress>();
  if (!progress) {
    world.log().error("LoadingScreen: the overlay \"" + overlayName + "\" has no LoadingProgress");
    world.destroy(copy);
    return;
  }
  progress->begin(scene);
}

}  // namespace

void LoadingScreen::LoadScene(const std::string& name) {
  if (loadRunning(world())) return;
  if (!overlay) {
    world().log().error("LoadingScreen on " + object().name() + ": no overlay template set");
    return;
  }
  beginBehind(world(), world().instantiate(overlay), overlay.name(), name);
}

void loadSceneBehindOverlay(World& world, const std::string& name, const std::string& overlayName) {
  if (loadRunning(world)) return;
  if (!world.content().hasTemplate(overlayName)) {
    world.log().error("LoadingScreen: no overlay template \"" + overlayName + "\"");
    NetworkingService::of(world).loadScene(name);
    return;
  }
  beginBehind(world, world.instantiate(overlayName), overlayName, name);
}

void loadSceneBehindLoadingScreen(World& world, const std::string& name) {
  if (LoadingScreen* screen = world.findFirst<LoadingScreen>()) {
    screen->LoadScene(name);
  } else {
    NetworkingService::of(world).loadScene(name);
  }
}

void LoadingProgress::begin(const std::string& scene) {
  running_ = true;
  setProgress(0);
  startRoutine(load(scene));
}

void LoadingProgress::onDestroy() {
  // Gone in the middle of a load: the arrivals it held go on.
  if (running_) NetworkingService::of(world()).cancelSceneLoad();
}

void LoadingProgress::setProgress(float p) {
  progress_ = std::clamp(p, 0.0f, 1.0f);
  if (bar) bar->setFillAmount(progress_);
}

void LoadingProgress::fail(const std::string& scene, const std::string& why) {
  World& w = world();
  w.log().error("cannot load scene \"" + scene + "\": " + why);
  NetworkingService::of(w).cancelSceneLoad();
  running_ = false;
  w.destroy(object());
}

Routine LoadingProgress::load(std::string scene) {
  using Clock = std::chrono::steady_clock;
  World& w = world();
  int frames = 0;
  double longestMs = 0;
  auto frameStart = Clock::now();
  const auto frameDone = [&] {
    const auto now = Clock::now();
    longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - frameStart).count());
    frameStart = now;
    ++frames;
  };
  // A room's arrivals wait for the new scene from the start, so none lands
  // in the scene being left.
  NetworkingService::of(w).beginSceneLoad();
  // The panel is drawn once before the work starts, so the player sees it at once.
  co_await nextFrame();
  frameDone();

  // The file, then its objects and their fields (the assets they name), a
  // slice a frame: the first half of the bar.
  std::shared_ptr<const ObjectTemplate> parsed;
  try {
    const std::unique_ptr<SceneReading> reading = w.content().readScene(scene);
    while (!reading->step(kSliceMs)) {
      setProgress(0.5f * reading->progress());
      co_await nextFrame();
      frameDone();
    }
    parsed = w.content().scene(scene);
  } catch (const std::exception& e) {
    fail(scene, e.what());
    co_return;
  }
  setProgress(0.5f);

  // What its renderers draw, uploaded ahead where something is drawn.
  if (RenderSystem* render = w.findSystem<RenderSystem>()) {
    size_t next = 0;
    while (!render->preload(parsed->objects, next, kSliceMs)) {
      setProgress(0.5f + 0.2f * float(next) / float(parsed->objects.size()));
      co_await nextFrame();
      frameDone();
    }
  }
  setProgress(0.7f);

  // The scene's objects copied a slice a frame; the switch comes at the end
  // of the frame the last copy is made in.
  w.beginSceneBuild(scene);
  for (;;) {
    const float copied = w.continueSceneBuild(kSliceMs);
    setProgress(0.7f + 0.25f * copied);
    co_await nextFrame();
    frameDone();
    if (copied >= 1) break;
  }
  // The full bar is drawn once over the new scene before the panel goes.
  setProgress(1);
  co_await nextFrame();
  frameDone();
  running_ = false;
  if (w.trace().enabled()) w.trace().emit("loading", {{"scene", scene}, {"frames", frames}, {"longest_ms", longestMs}});
  w.destroy(object());
}

}  // namespace fw
