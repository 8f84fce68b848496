/*
 * Pick-up and drop of a firecracker item under the button "Equip". On the
 * owner's copy, a press within `pickUpRange` of `player` sends "PickUp"
 * (when this player's firecracker slot is free) and a press while held sends
 * "Drop". Of several items in range, only the one nearest the middle of the
 * view (ItemInView) takes the press. Every peer then puts the item in the
 * hand slot `gunContainer` (kinematic, trigger, arm reaching, no outline) or
 * throws it out of the hand along `fpsCam` (physics on, outline on). The item runs its drop on its
 * first frame, so it starts on the ground. Picking up and dropping also
 * cancel the stash countdown of `StopHidePetasan` (HideFireworks).
 *
 *   {"type": "PickUpController", "HandScript": {"object": "Player/Arm"},
 *    "outlinescript": {"object": "Item"}, "throwScript": {"object": "Item/Muzzle"},
 *    "rb": {"object": "Item"}, "coll": {"object": "Item"}, "player": ..., "gunContainer": ...,
 *    "fpsCam": ..., "pickUpRange": 2.5, "dropForwardForce": 2, "dropUpwardForce": 2}
 *
 * slotFull() is the flag every PickUpController of the current world shares:
 * the local player holds at most one firecracker item.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/fireworks/RoomItemClaim.h"

namespace fw {

class Collider;
class Grenade;
class HideFireworks;
class NetworkingView;
class Outline;
class RigidBody;
class ThrowGrenade;
class TwoBoneIK;

class PickUpController : public Component {
 public:
  Ref<TwoBoneIK> HandScript;
  Ref<Outline> outlinescript;
  Ref<ThrowGrenade> throwScript;
  Ref<Grenade> gunScript;  // not consulted
  Ref<RigidBody> rb;
  Ref<Collider> coll;
  Ref<SceneObject> player;
  Ref<SceneObject> Fire;  // not consulted
  Ref<SceneObject> gunContainer;
  Ref<SceneObject> fpsCam;
  Ref<NetworkingView> view;
  float pickUpRange = 0;
  float dropForwardForce = 0;
  float dropUpwardForce = 0;
  bool equipped = false;
  // The item's stash: its countdown stops when the item is picked up or dropped.
  Ref<HideFireworks> StopHidePetasan;

  // Shared by every instance in the current world.
  static bool& slotFull();

  static void describe(TypeBuilder<PickUpController>& t);

  void onFirstFrame() override;
  void onFrame() override;

  void PickUp();
  void Drop();

 private:
  RoomItemClaim claim_;
};

}  // namespace fw
