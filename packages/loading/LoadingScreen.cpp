#include "packages/loading/LoadingScreen.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Content.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(LoadingScreen);
FW_REGISTER_TYPE(LoadingProgress);

void LoadingScreen::LoadScene(const std::string& name) {
  if (LoadingProgress* busy = world().findFirst<LoadingProgress>(); busy && busy->running()) return;
  if (!overlay) {
    world().log().error("LoadingScreen on " + object().name() + ": no overlay template set");
    return;
  }
  SceneObject& copy = world().instantiate(overlay);
  world().keepAcrossSceneLoads(copy);
  LoadingProgress* progress = copy.getComponent<LoadingProgress>();
  if (!progress) {
    world().log().error("LoadingScreen: the overlay \"" + overlay.name() + "\" has no LoadingProgress");
    world().destroy(copy);
    return;
  }
  progress->begin(name);
}

void LoadingProgress::begin(const std::string& scene) {
  running_ = true;
  // A content file cannot name an image's kind (its "type" is the component's).
  if (bar) bar->type = ImageType::Filled;
  setProgress(0);
  startRoutine(load(scene));
}

void LoadingProgress::setProgress(float p) {
  progress_ = std::clamp(p, 0.0f, 1.0f);
  if (bar) bar->setFillAmount(progress_);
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
  // The panel is drawn once before the work starts, so the player sees it at once.
  co_await nextFrame();
  frameDone();
  // Parsing (kept by the content library) in one frame, making the objects in the next.
  try {
    w.content().scene(scene);
  } catch (const std::exception& e) {
    w.log().error("cannot load scene \"" + scene + "\": " + e.what());
    running_ = false;
    w.destroy(object());
    co_return;
  }
  setProgress(0.5f);
  co_await nextFrame();
  frameDone();
  // Through the networking service, so a room's arrivals wait for the new scene.
  NetworkingService::of(w).loadScene(scene);
  co_await nextFrame();
  frameDone();
  // The full bar is drawn once over the new scene before the panel goes.
  setProgress(1);
  co_await nextFrame();
  frameDone();
  running_ = false;
  if (w.trace().enabled()) w.trace().emit("loading", {{"scene", scene}, {"frames", frames}, {"longest_ms", longestMs}});
  w.destroy(object());
}

}  // namespace fw
