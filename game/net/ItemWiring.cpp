#include "game/net/ItemWiring.h"

#include "engine/core/World.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "game/player/PlayerRig.h"
#include "game/player/ReturnFromFall.h"

namespace fw {

namespace {

template <class C>
void returnWhenFallen(World& world) {
  for (C* item : world.findAll<C>())
    if (!item->template getComponent<ReturnFromFall>()) item->object().template addComponent<ReturnFromFall>();
}

}  // namespace

void ItemWiring::dispatch(World& world) {
  if (world.objectCount() == objects_) return;
  objects_ = world.objectCount();
  PlayerRig::wireItems(world);
  // On every peer, so whoever owns an item later brings it back too.
  returnWhenFallen<PickUpController>(world);
  returnWhenFallen<PickUpControllerGas>(world);
}

}  // namespace fw
