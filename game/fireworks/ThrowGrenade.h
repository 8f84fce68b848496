/*
 * Throwing from the held item: on the owner's copy, while "Fire" is held,
 * creates a networked copy of the `grenade` template at this object's world
 * position and rotation, at most once per `fireRate` seconds of game time
 * (the first not before `nextFire`, one second in). Disabled until the item
 * is picked up (PickUpController switches it). Without a template (the
 * lighter's) it throws nothing.
 *
 *   {"type": "ThrowGrenade", "enabled": false, "fireRate": 0.5,
 *    "grenade": "petasandefaultVariant"}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;
class World;

// The throw test the three throw components share: the owner holds "Fire"
// and the game time is past `nextFire`; then `nextFire` moves on by
// `fireRate` and the answer is true.
bool throwIsDue(World& world, NetworkingView& view, float& nextFire, float fireRate);

class ThrowGrenade : public Component {
 public:
  float fireRate = 0.5f;
  float nextFire = 1;
  float throwSpeed = 0;  // not consulted
  Ref<NetworkingView> view;
  TemplateRef grenade;

  static void describe(TypeBuilder<ThrowGrenade>& t);

  void onFirstFrame() override;
  void onFrame() override;
};

}  // namespace fw
