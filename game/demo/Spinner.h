/*
 * Turns its object steadily: `degreesPerSecond` about the local axes.
 */
#pragma once

#include "engine/core/World.h"

namespace fw {

class Spinner : public Component {
 public:
  Vec3 degreesPerSecond{0, 90, 0};

  static void describe(TypeBuilder<Spinner>& t);
  void onFrame() override;
};

}  // namespace fw
