#include "game/player/PlayerRig.h"

#include "engine/core/World.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "packages/ik/TwoBoneIK.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(PlayerRig);

void PlayerRig::describe(TypeBuilder<PlayerRig>& t) {
  t.field("cam", &PlayerRig::cam)
      .field("hand", &PlayerRig::hand)
      .field("lighterHand", &PlayerRig::lighterHand)
      .field("arm", &PlayerRig::arm);
}

namespace {

constexpr double kLookInterval = 0.5;

// 0 for the room's items nobody has taken: they wait for this peer's player.
int ownerOf(const Component& c) {
  const auto* view = c.getComponent<NetworkingView>();
  return view && !view->heldByRoom() ? view->ownerActorNumber() : 0;
}

// The rig an item belongs to: the player copy with the item's owner, else
// this peer's own player.
PlayerRig* rigFor(const Component& item, const std::vector<PlayerRig*>& rigs, PlayerRig* local) {
  const int owner = ownerOf(item);
  // Owner 0 skips the search; otherwise every rig without an owner would match.
  if (owner != 0)
    for (PlayerRig* rig : rigs)
      if (ownerOf(*rig) == owner) return rig;
  return local;
}

template <class C>
bool wire(C& item, PlayerRig& rig) {
  if (item.player.get() == &rig.object()) return false;
  item.player = &rig.object();
  item.fpsCam = rig.cam.get();
  item.gunContainer = rig.handFor(item);
  item.HandScript = rig.arm.get();
  return true;
}

template <class C>
int wireAll(World& world, const std::vector<PlayerRig*>& rigs, PlayerRig* local) {
  int wired = 0;
  for (C* item : world.findAllFrameHooked<C>())
    if (PlayerRig* rig = rigFor(*item, rigs, local)) wired += wire(*item, *rig);
  return wired;
}

// Drops what sits in `hand`, as the in-game menu does when its player leaves.
template <class C>
void dropFrom(World& world, const SceneObject& hand) {
  // Only direct children of the hand count as held.
  for (C* item : world.findAll<C>())
    if (item->transform().parent() == &hand.transform()) item->Drop();
}

}  // namespace

SceneObject* PlayerRig::handFor(const Component& item) const {
  if (lighterHand && dynamic_cast<const PickUpControllerGas*>(&item)) return lighterHand.get();
  return hand.get();
}

bool PlayerRig::mine() const {
  const auto* view = object().getComponent<NetworkingView>();
  return view && view->isMine();
}

int PlayerRig::wireItems(World& world) {
  const std::vector<PlayerRig*> rigs = world.findAllFrameHooked<PlayerRig>();
  PlayerRig* local = nullptr;
  for (PlayerRig* rig : rigs)
    if (rig->mine()) local = rig;
  return wireAll<PickUpController>(world, rigs, local) + wireAll<PickUpControllerGas>(world, rigs, local);
}

void PlayerRig::onFirstFrame() {
  ownerActor_ = ownerOf(*this);
  wireItems(world());
  nextLook_ = world().time().time() + kLookInterval;
}

void PlayerRig::onFrame() {
  // Only the local player's rig repeats the look, yet that one pass covers the items of all rigs.
  if (world().time().time() < nextLook_ || !mine()) return;
  nextLook_ = world().time().time() + kLookInterval;
  wireItems(world());
}

void PlayerRig::onOwnershipChanged(std::uint32_t, int, int) {
  if (mine()) wireItems(world());
}

void PlayerRig::onPlayerLeft(const service::PlayerPtr& player) {
  if (!player || !hand || ownerActor_ == 0 || player->actorNumber() != ownerActor_) return;
  dropFrom<PickUpController>(world(), *hand);
  dropFrom<PickUpControllerGas>(world(), lighterHand ? *lighterHand : *hand);
}

}  // namespace fw
