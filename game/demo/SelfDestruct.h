/*
 * Removes its object `lifetime` seconds after its first frame; effects use
 * it to clean up after themselves.
 */
#pragma once

#include "engine/core/World.h"

namespace fw {

class SelfDestruct : public Component {
 public:
  float lifetime = 1;

  static void describe(TypeBuilder<SelfDestruct>& t);
  void onFirstFrame() override;
};

}  // namespace fw
