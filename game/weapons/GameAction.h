/*
 * Something a scripted scene object does when it is set off: triggers
 * (GameTrigger) call Activated() on their actions; buttons or animation
 * events may call it too. MovingAction is the one kind so far.
 */
#pragma once

#include "engine/core/Component.h"

namespace fw {

class GameAction : public Component {
 public:
  virtual void Activated() = 0;
};

}  // namespace fw
