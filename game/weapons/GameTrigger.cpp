#include "game/weapons/GameTrigger.h"

#include "game/weapons/GameAction.h"

namespace fw {

void GameTrigger::Trigger() {
  for (const Ref<GameAction>& action : actions)
    if (action) action->Activated();
}

}  // namespace fw
