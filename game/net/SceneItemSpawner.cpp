#include "game/net/SceneItemSpawner.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/fireworks/CallObjek.h"
#include "game/net/ItemWiring.h"
#include "game/player/PlayerRig.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(SceneItemSpawner);

void SceneItemSpawner::onFirstFrame() {
  NetworkingService& net = NetworkingService::of(world());
  if (!net.inRoom()) {
    world().log().warning("SceneItemSpawner: not in a room, so no items are placed");
    return;
  }
  if (templates.size() != positions.size())
    world().log().warning("SceneItemSpawner: " + std::to_string(templates.size()) + " templates but " +
                          std::to_string(positions.size()) + " positions; the extra ones are left out");
  wireRecallButton();
  // On every peer: items are wired to their rig and come back when they
  // fall out of the world (ItemWiring), whoever owns them.
  world().system<ItemWiring>();
  // The host places them once for the whole room.
  if (!net.isMasterClient()) return;
  const size_t n = std::min(templates.size(), positions.size());
  for (size_t i = 0; i < n; ++i) {
    const Quat rotation = i < rotations.size() ? eulerToRotation(rotations[i]) : Quat(1, 0, 0, 0);
    // The room's own items: they stay when the host leaves, and whoever is
    // the master client then owns them.
    spawned_.emplace_back(net.instantiateRoomObject(templates[i], positions[i], rotation));
  }
  // Before their own first frame the items must know the local player's rig.
  PlayerRig::wireItems(world());
  if (recall && recallItem >= 0 && size_t(recallItem) < spawned_.size() && spawned_[size_t(recallItem)]) {
    if (auto* v = spawned_[size_t(recallItem)]->getComponent<NetworkingView>()) {
      recallViewId_ = int(v->id());
      shareRecallItem();
    }
  }
}

void SceneItemSpawner::onPlayerEntered(const service::PlayerPtr&) {
  if (NetworkingService::of(world()).isMasterClient()) shareRecallItem();
}

void SceneItemSpawner::shareRecallItem() {
  if (recallViewId_ == 0) return;
  // The call runs here at once as well.
  if (auto* view = getComponent<NetworkingView>()) {
    view->rpc("RecallItemIs", recallViewId_);
  } else {
    RecallItemIs(recallViewId_);
    world().log().warning("SceneItemSpawner: no networking view on " + object().name() +
                          ", so other players' recall button does nothing");
  }
}

void SceneItemSpawner::RecallItemIs(int viewId) {
  recallViewId_ = viewId;
  if (!recall) return;
  NetworkingView* view = NetworkingService::of(world()).view(std::uint32_t(viewId));
  if (!view) {
    world().log().warning("SceneItemSpawner: the recalled item " + std::to_string(viewId) + " is not here");
    return;
  }
  recall->bringBack(view->object());
}

void SceneItemSpawner::wireRecallButton() {
  if (!recallButton) return;
  Ref<CallObjek> target = recall;
  recallButton->onClick().addListener([target] {
    if (target && target->CallPetasan) target->Panggil();
  });
}

}  // namespace fw
