/*
 * Keeps the screen from sleeping from the first frame on; nothing restores
 * it, also not when the object goes.
 *
 *   {"type": "WakeLock"}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class WakeLock : public Component {
 public:
  static void describe(TypeBuilder<WakeLock>&) {}

  void onFirstFrame() override;
};

}  // namespace fw
