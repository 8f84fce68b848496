#include "game/net/ItemWiring.h"

#include "engine/core/World.h"
#include "game/player/PlayerRig.h"

namespace fw {

void ItemWiring::dispatch(World& world) {
  if (world.objectCount() == objects_) return;
  objects_ = world.objectCount();
  PlayerRig::wireItems(world);
}

}  // namespace fw
