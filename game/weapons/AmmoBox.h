/*
 * An ammunition box lying in the world: when a collider carrying a
 * WeaponManager (the player) enters its trigger, it adds `amount` rounds of
 * `ammoType` to that manager's stock and is gone. Other contacts are ignored.
 *
 *   {"type": "AmmoBox", "ammoType": 1, "amount": 30}    // with a trigger collider
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class AmmoBox : public Component {
 public:
  int ammoType = 0;
  int amount = 0;

  static void describe(TypeBuilder<AmmoBox>& t) {
    t.field("ammoType", &AmmoBox::ammoType).field("amount", &AmmoBox::amount);
  }

  void onTriggerEnter(Collider& other) override;
};

}  // namespace fw
