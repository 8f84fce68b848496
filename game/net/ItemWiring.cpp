#include "game/net/ItemWiring.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "game/player/PlayerRig.h"
#include "game/player/ReturnFromFall.h"

namespace fw {

namespace {

// Gives the new items of kind C a ReturnFromFall; returns whether there were any.
template <class C>
bool returnWhenFallen(const std::vector<SceneObject*>& fresh) {
  bool any = false;
  for (SceneObject* o : fresh) {
    if (o->destroyRequested()) continue;
    for (C* item : o->getComponents<C>()) {
      any = true;
      if (!item->template getComponent<ReturnFromFall>()) o->addComponent<ReturnFromFall>();
    }
  }
  return any;
}

}  // namespace

void ItemWiring::dispatch(World& world) {
  const bool rigLeft = std::any_of(rigs_.begin(), rigs_.end(), [](const Ref<PlayerRig>& r) { return !r; });
  if (world.lastObjectId() == seen_ && !rigLeft) return;
  const std::vector<SceneObject*> fresh = world.objectsAfter(seen_);
  seen_ = world.lastObjectId();
  std::erase_if(rigs_, [](const Ref<PlayerRig>& r) { return !r; });
  bool rewire = rigLeft;
  for (SceneObject* o : fresh) {
    if (o->destroyRequested()) continue;
    for (PlayerRig* rig : o->getComponents<PlayerRig>()) {
      rigs_.emplace_back(rig);
      rewire = true;
    }
  }
  // On every peer, so whoever owns an item later brings it back too.
  rewire |= returnWhenFallen<PickUpController>(fresh);
  rewire |= returnWhenFallen<PickUpControllerGas>(fresh);
  if (rewire) PlayerRig::wireItems(world);
}

}  // namespace fw
