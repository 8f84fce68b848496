#include "engine/render/GameWindow.h"

#include "engine/core/LaunchOptions.h"

#include <SDL.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

#include "engine/core/World.h"
#include "engine/render/GlBackend.h"
#include "engine/render/GlDevice.h"
#include "engine/render/RenderSystem.h"

namespace fw {

// Runs before main() for its side effects only. The && chain declares the options in order and
// stops at the first one that returns false.
[[maybe_unused]] static const bool declaredWindowOptions =
    LaunchOptions::declare({"fullscreen", "", "start in fullscreen (F11 or Alt+Return toggles it)"}) &&
    LaunchOptions::declare(
        {"vsync", "on|off", "wait for the display between frames (default on)", LaunchOptions::oneOf({"on", "off"})}) &&
    LaunchOptions::declare({"fps-cap", "N", "draw at most N frames a second (0: no cap)",
                            LaunchOptions::wholeNumber(0, "frames a second")});

WindowOptions WindowOptions::fromLaunch(const std::map<std::string, std::string>& launch) {
  WindowOptions o;
  const auto get = [&](const char* key) -> const std::string* {
    const auto it = launch.find(key);
    return it == launch.end() ? nullptr : &it->second;
  };
  if (const std::string* r = get("resolution")) parsePixelSize(*r, o.width, o.height);
  const auto truthy = [](const std::string& v) { return v.empty() || v == "1" || v == "on" || v == "true"; };
  if (const std::string* f = get("fullscreen")) o.fullscreen = truthy(*f);
  if (const std::string* v = get("vsync")) o.vsync = truthy(*v);
  if (const std::string* c = get("fps-cap")) o.frameCap = std::max(0, std::atoi(c->c_str()));
  o.gl = glFlavourFromLaunch(launch);
  return o;
}

GameWindow::GameWindow(WindowOptions options) : options_(std::move(options)) {
  std::string error;
  device_ = GlDevice::withWindow(options_.title.c_str(), options_.width, options_.height, true, options_.gl, error);
  if (!device_) throw std::runtime_error(error);
  setVsync(options_.vsync);
  if (options_.fullscreen) setFullscreen(true);
  SDL_AddEventWatch(&GameWindow::watch, this);
  last_ = std::chrono::steady_clock::now();
}

GameWindow::~GameWindow() {
  SDL_DelEventWatch(&GameWindow::watch, this);
  // A world still holding the device keeps the context; the window goes away.
  if (device_->window()) SDL_HideWindow(device_->window());
}

int GameWindow::watch(void* self, SDL_Event* e) {
  auto* w = static_cast<GameWindow*>(self);
  if (e->type == SDL_QUIT) w->closeRequested_ = true;
  if (e->type == SDL_WINDOWEVENT && e->window.event == SDL_WINDOWEVENT_CLOSE) w->closeRequested_ = true;
  if (e->type == SDL_KEYDOWN && !e->key.repeat) {
    const SDL_Keycode k = e->key.keysym.sym;
    // Only noted here; present() does the switch outside the event callback.
    if (k == SDLK_F11 || ((k == SDLK_RETURN) && (e->key.keysym.mod & KMOD_ALT))) w->toggleRequested_ = true;
  }
  return 1;
}

void GameWindow::attach(World& world) {
  world.system<RenderSystem>().useBackend(makeWindowBackend(device_), RenderSystem::Mode::Window);
}

void GameWindow::setFullscreen(bool on) {
  // A refused switch leaves the flag as it was, so it keeps matching the window.
  if (SDL_SetWindowFullscreen(device_->window(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) fullscreen_ = on;
}

void GameWindow::setVsync(bool on) {
  device_->makeCurrent();
  // Adaptive vsync first; plain vsync where it is missing.
  if (on && SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
  if (!on) SDL_GL_SetSwapInterval(0);
  options_.vsync = on;
}

glm::ivec2 GameWindow::size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(device_->window(), &w, &h);
  return {w, h};
}

double GameWindow::present() {
  device_->makeCurrent();
  SDL_GL_SwapWindow(device_->window());
  // Events stay queued for the input layer; the watch sees them now.
  SDL_PumpEvents();
  if (toggleRequested_) {
    toggleRequested_ = false;
    toggleFullscreen();
  }
  if (options_.frameCap > 0) {
    // A cap of 50 makes the frame due 20 ms after the last one. If that time has passed, the sleep
    // returns at once.
    const auto due = last_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                 std::chrono::duration<double>(1.0 / options_.frameCap));
    std::this_thread::sleep_until(due);
  }
  const auto now = std::chrono::steady_clock::now();
  const double dt = std::chrono::duration<double>(now - last_).count();
  last_ = now;
  // After a stall of 2 s the world steps only 0.25 s; the rest is dropped because last_ has
  // already moved on.
  return std::clamp(dt, 1e-4, 0.25);
}

}  // namespace fw
