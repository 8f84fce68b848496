#include "game/player/PlayerRig.h"

#include "engine/core/World.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "packages/ik/TwoBoneIK.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(PlayerRig);

void PlayerRig::describe(TypeBuilder<PlayerRig>& t) {
  t.field("cam", &PlayerRig::cam).field("hand", &PlayerRig::hand).field("arm", &PlayerRig::arm);
}

namespace {

constexpr double kLookInterval = 0.5;

template <class C>
bool wire(C& item, PlayerRig& rig) {
  if (item.player) return false;
  item.player = &rig.object();
  item.fpsCam = rig.cam.get();
  item.gunContainer = rig.hand.get();
  item.HandScript = rig.arm.get();
  return true;
}

}  // namespace

bool PlayerRig::mine() const {
  const auto* view = object().getComponent<NetworkingView>();
  return view && view->isMine();
}

int PlayerRig::wireItems() {
  int wired = 0;
  for (PickUpController* c : world().findAll<PickUpController>()) wired += wire(*c, *this);
  for (PickUpControllerGas* c : world().findAll<PickUpControllerGas>()) wired += wire(*c, *this);
  return wired;
}

void PlayerRig::onFirstFrame() {
  if (!mine()) return;
  wireItems();
  nextLook_ = world().time().time() + kLookInterval;
}

void PlayerRig::onFrame() {
  if (world().time().time() < nextLook_ || !mine()) return;
  nextLook_ = world().time().time() + kLookInterval;
  wireItems();
}

}  // namespace fw
