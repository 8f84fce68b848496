/*
 * Remembers the request in each world's own state, while the SDL call it makes acts on the whole
 * process.
 */
#include "engine/render/ScreenSleep.h"

#include <SDL.h>

#include "engine/core/World.h"

namespace fw {

namespace {
struct ScreenSleepState {
  bool keptAwake = false;
};
}  // namespace

void keepScreenAwake(World& world) {
  world.state<ScreenSleepState>().keptAwake = true;
  if (!world.options().headless) SDL_DisableScreenSaver();
}

bool screenKeptAwake(World& world) { return world.state<ScreenSleepState>().keptAwake; }

}  // namespace fw
