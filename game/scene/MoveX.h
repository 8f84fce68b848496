/*
 * Moves its object along its own x axis at `speed` units per second of game
 * time (negative: the other way), so a paused clock holds it still.
 *
 *   {"type": "MoveX", "speed": 2.5}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class MoveX : public Component {
 public:
  float speed = 0;

  static void describe(TypeBuilder<MoveX>& t) { t.field("speed", &MoveX::speed); }

  void onFrame() override;
};

}  // namespace fw
