/*
 * Puts its object back at the world origin once it has fallen below a
 * height of -20 (exactly -20 stays). Rotation and any velocity are kept, so
 * a falling body keeps falling from the origin. Acts on the local copy only.
 *
 *   {"type": "tpplayerto"}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class tpplayerto : public Component {
 public:
  static constexpr float kFloor = -20;

  static void describe(TypeBuilder<tpplayerto>&) {}

  void onFrame() override;
};

}  // namespace fw
