/*
 * On creation, instantiates the template and passes along its own object, or logs an error naming
 * that object and spawns nothing.
 */
#include "game/input/HudSpawner.h"

#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(HudSpawner);

void HudSpawner::onCreate() {
  if (!hud) {
    world().log().error("HudSpawner on " + object().name() + ": no HUD template set");
    return;
  }
  world().instantiate(hud, std::nullopt, std::nullopt, &object());
}

}  // namespace fw
