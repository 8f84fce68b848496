/*
 * Brings an object that fell out of the world back: once it is below
 * `minY`, it is put back where it was on its first frame (unrotated stays
 * unrotated) and a rigid body on it loses its speed. A networked object acts
 * on the copy owned here only.
 *
 *   {"type": "ReturnFromFall", "minY": -30}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class ReturnFromFall : public Component {
 public:
  float minY = -30;

  static void describe(TypeBuilder<ReturnFromFall>& t) { t.field("minY", &ReturnFromFall::minY); }

  void onFirstFrame() override;
  void onFrame() override;

 private:
  Vec3 home_{0};
  Quat homeRotation_{1, 0, 0, 0};
};

}  // namespace fw
