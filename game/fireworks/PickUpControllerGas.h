/*
 * Pick-up and drop of the gas lighter under the button "Gas": the same as
 * PickUpController with its own slot flag, and it switches the lighter's
 * flame `gasapiobject` on in the hand and off on the ground. Only the owner's
 * copy is thrown out of the hand on a drop; the other peers' copies fall.
 *
 *   {"type": "PickUpControllerGas", "gasapiobject": {"object": "Lighter/Flame"},
 *    "throwScript": {"object": "Lighter"}, "gunScript": {"object": "Lighter"}, ...}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/fireworks/RoomItemClaim.h"

namespace fw {

class Collider;
class Grenade;
class NetworkingView;
class Outline;
class RigidBody;
class ThrowGrenade;
class TwoBoneIK;

class PickUpControllerGas : public Component {
 public:
  Ref<TwoBoneIK> HandScript;
  Ref<SceneObject> gasapiobject;
  Ref<Outline> outlinescript;
  Ref<ThrowGrenade> throwScript;
  Ref<Grenade> gunScript;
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

  // Shared by every lighter controller in the current world; apart from
  // PickUpController's.
  static bool& slotFull();

  static void describe(TypeBuilder<PickUpControllerGas>& t);

  void onFirstFrame() override;
  void onFrame() override;

  void PickUp();
  void Drop();

 private:
  RoomItemClaim claim_;
};

}  // namespace fw
