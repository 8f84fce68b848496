/*
 * Loads a scene by name behind a full-screen panel with a progress bar. The
 * component sits in the scene the player leaves; LoadScene() puts a copy of
 * the `overlay` template on top of everything (kept through the scene
 * change), which draws its panel first, then has the scene loaded, fills its
 * bar and goes. Each load ends with a "loading" trace event (scene, frames,
 * longest_ms: the longest frame while it ran).
 *
 *   {"type": "LoadingScreen", "overlay": "LoadingScreen"}
 *   lsm->LoadScene("MainMenu");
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

// The overlay's own part: the bar and the load it shows.
class LoadingProgress : public Component {
 public:
  Ref<Image> bar;

  static void describe(TypeBuilder<LoadingProgress>& t) { t.field("bar", &LoadingProgress::bar); }

  void begin(const std::string& scene);
  bool running() const { return running_; }
  float progress() const { return progress_; }

 private:
  Routine load(std::string scene);
  void setProgress(float p);

  bool running_ = false;
  float progress_ = 0;
};

}  // namespace fw
