/*
 * A plate on the ground that sets its actions off (GameTrigger::Trigger)
 * each time this peer's own player steps onto it: its trigger collider
 * meets the collider of an object tagged "Player" that is not another
 * peer's copy. Other bodies and other players' copies pass unnoticed.
 *
 *   {"type": "BoxCollider", "isTrigger": true, "size": [1.6, 0.3, 1.6]},
 *   {"type": "TriggerPlate", "actions": [{"object": "Range/Mover0"}]}
 *
 * Each stepping on writes a `trigger` line to the event trace.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/weapons/GameTrigger.h"

namespace fw {

class TriggerPlate : public GameTrigger {
 public:
  static void describe(TypeBuilder<TriggerPlate>& t) { t.field("actions", &TriggerPlate::actions); }

  void onTriggerEnter(Collider& other) override;
};

}  // namespace fw
