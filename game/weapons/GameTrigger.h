/*
 * What sets scripted actions off: a trigger holds a list of actions and
 * Trigger() activates them all, in list order. The kinds of trigger decide
 * when to call it; TriggerPlate does when the player steps on it.
 *
 *   "actions": [{"object": "Range/Mover0"}, {"object": "Range/Mover1"}]
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "game/weapons/GameAction.h"

namespace fw {

class GameTrigger : public Component {
 public:
  std::vector<Ref<GameAction>> actions;

  // Actions that are gone (destroyed, like a finished mover) are skipped.
  void Trigger();
};

}  // namespace fw
