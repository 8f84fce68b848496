/*
 * Points the scene's pick-up items at a player's rig: every
 * PickUpController and PickUpControllerGas gets a player as `player`, its
 * head camera as `fpsCam`, a hand slot as `gunContainer` (the lighter goes
 * into `lighterHand`, the other hand, when the rig has one; firecracker
 * items into `hand`) and its arm solver as `HandScript`. An item belongs to the rig of the player copy with the
 * same owner (only an item's owner can pick it up, so on every peer it goes
 * into that player's hand); an item whose owner has no player here goes to
 * the local player's rig. Items already in the scene are wired on the first
 * frame; items that appear later, or change owner, by a look every half
 * second (code that creates items calls PlayerRig::wireItems(world) at once, so they know a
 * rig on their first frame). When a player leaves the room, its copy drops
 * what it holds, so the item stays in the world.
 *
 *   {"type": "PlayerRig", "cam": {"object": "Player/Head/Main Camera"},
 *    "hand": {"object": "Player/Head/Main Camera/HandSlot"},
 *    "lighterHand": {"object": "Player/Head/Main Camera/LighterSlot"}, "arm": {"object": "Player/Arm"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "service/engine/ServiceReceiver.h"

namespace fw {

class TwoBoneIK;

class PlayerRig : public Component, public service::ServiceReceiver {
 public:
  Ref<SceneObject> cam;
  Ref<SceneObject> hand;
  Ref<SceneObject> lighterHand;  // none: the lighter goes into `hand` too
  Ref<TwoBoneIK> arm;

  static void describe(TypeBuilder<PlayerRig>& t);

  // Wires every item of the world to its rig (see above); returns how many
  // changed.
  static int wireItems(World& world);
  // The hand slot an item (a pick-up controller) goes into.
  SceneObject* handFor(const Component& item) const;

  void onFirstFrame() override;
  void onFrame() override;
  // The player's copy goes when its owner leaves (at the end of the frame,
  // with everything under it): what it holds is dropped first.
  void onPlayerLeft(const service::PlayerPtr& player) override;
  // A taken item goes to its taker's hand: rewired before its pick-up call runs.
  void onOwnershipChanged(std::uint32_t viewId, int from, int to) override;

 private:
  bool mine() const;
  double nextLook_ = 0;
  // Kept from the first frame: a player object never changes owner, and its
  // view forgets the owner once the room has removed the object.
  int ownerActor_ = 0;
};

}  // namespace fw
