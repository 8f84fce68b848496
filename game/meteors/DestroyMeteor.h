/*
 * Removes any object tagged "meteor" that collides with this one (a local
 * destroy, carried out at the end of the frame, which also ends a show the
 * meteor was still running); every other collision is ignored.
 *
 *   {"type": "DestroyMeteor"}   // beside a collider
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class DestroyMeteor : public Component {
 public:
  static void describe(TypeBuilder<DestroyMeteor>&) {}

  void onCollision(const Collision& collision) override;
};

}  // namespace fw
