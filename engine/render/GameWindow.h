/*
 * The game's window: an SDL window with a GL 3.3 or GL ES 3.0 context that a world's
 * renderer draws into. The main loop owns it:
 *
 *   fw::GameWindow window(fw::WindowOptions::fromLaunch(options.launch));
 *   fw::World world({.headless = false, ...});
 *   world.system<fw::InputSystem>();    // reads the window's events
 *   window.attach(world);
 *   double dt = 1.0 / 60;
 *   while (!window.closeRequested() && !world.quitRequested()) {
 *     world.step(dt);
 *     dt = window.present();            // shows the frame, keeps the pace
 *   }
 *
 * F11 or Alt+Return toggles fullscreen. Resizing is followed frame by frame.
 * Open the window before any world draws offscreen (they share one GL
 * context).
 */
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/GlFlavour.h"

union SDL_Event;

namespace fw {

class GlDevice;
class World;

struct WindowOptions {
  std::string title = "Fireworks";
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int frameCap = 0;  // frames per second at most; 0 leaves pacing to vsync
  GlFlavour gl = GlFlavour::Auto;

  // Launch options: "resolution" (1280x720), "fullscreen", "vsync" (on/off),
  // "fps-cap" (a number), "gl" (desktop/es).
  static WindowOptions fromLaunch(const std::map<std::string, std::string>& launch);
};

class GameWindow {
 public:
  // Throws std::runtime_error with the reason when no window can be opened.
  explicit GameWindow(WindowOptions options = {});
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // The world's renderer draws into this window from now on.
  void attach(World& world);

  // Shows the last frame, handles window events, waits for the frame cap;
  // returns the seconds since the previous present (the next step's dt).
  double present();

  bool closeRequested() const { return closeRequested_; }
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on);
  void toggleFullscreen() { setFullscreen(!fullscreen_); }
  void setVsync(bool on);
  void setFrameCap(int framesPerSecond) { options_.frameCap = framesPerSecond < 0 ? 0 : framesPerSecond; }
  // Drawable size in pixels.
  glm::ivec2 size() const;

 private:
  static int watch(void* self, ::SDL_Event* event);

  WindowOptions options_;
  std::shared_ptr<GlDevice> device_;
  bool closeRequested_ = false;
  bool fullscreen_ = false;
  bool toggleRequested_ = false;
  std::chrono::steady_clock::time_point last_;
};

}  // namespace fw
