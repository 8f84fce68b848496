/*
 * Loads a scene by name behind a full-screen panel with a progress bar. The
 * component sits in the scene the player leaves; LoadScene() puts a copy of
 * the `overlay` template on top of everything (kept through the scene
 * change), which draws its panel first, then reads the scene, uploads what
 * it draws and copies its objects, a few milliseconds of work a frame, so the
 * window keeps drawing and the bar moves with the work; then it fills the
 * bar and goes. A room's arrivals wait until the new scene is in place. Each load ends with a "loading" trace event
 * (scene, frames, longest_ms: the longest frame while it ran).
 *
 *   {"type": "LoadingScreen", "overlay": "LoadingScreen"}
 *   lsm->LoadScene("MainMenu");
 *   loadSceneBehindLoadingScreen(world(), "Kota");   // whichever screen the scene has
 *   loadSceneBehindOverlay(world(), "Kota", "LoadingScreen");  // no scene yet
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Image.h"

namespace fw {

class LoadingScreen : public Component {
 public:
  TemplateRef overlay;

  static void describe(TypeBuilder<LoadingScreen>& t) { t.field("overlay", &LoadingScreen::overlay); }

  // A second call while a load runs is ignored.
  void LoadScene(const std::string& name);
};

// Loads a scene behind the loaded scene's loading screen when it has one,
// else at once through the networking service.
void loadSceneBehindLoadingScreen(World& world, const std::string& name);
// Loads a scene behind a copy of the overlay template named `overlayName`,
// where no loaded scene has a loading screen (a game that joins a room as it
// starts); at once, with an error line, when there is no such template. A
// call while a load runs is ignored.
void loadSceneBehindOverlay(World& world, const std::string& name, const std::string& overlayName);

// The overlay's own part: the bar and the load it shows.
class LoadingProgress : public Component {
 public:
  Ref<Image> bar;

  static void describe(TypeBuilder<LoadingProgress>& t) { t.field("bar", &LoadingProgress::bar); }

  void begin(const std::string& scene);
  bool running() const { return running_; }
  void onDestroy() override;
  float progress() const { return progress_; }

 private:
  // The work done in each frame of a load, in milliseconds.
  static constexpr double kSliceMs = 4;

  Routine load(std::string scene);
  void setProgress(float p);
  void fail(const std::string& scene, const std::string& why);

  bool running_ = false;
  float progress_ = 0;
};

}  // namespace fw
