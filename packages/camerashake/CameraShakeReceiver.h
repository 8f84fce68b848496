/*
 * Sits on a camera and carries out the camera shaker's requests: while one
 * runs, the object's local position is its rest position plus a random
 * offset within the request's fading radius; when it ends, or the receiver
 * is switched off, the rest position comes back. Other players' copies of
 * the player switch their receiver off (DeleteDoubleCamera), so a shot
 * shakes only the shooter's view.
 *
 *   {"type": "CameraShakeReceiver"}      // on "Player/Head/Main Camera"
 *
 * The rest position is taken when a shake starts, so whatever moves the
 * camera between shakes keeps working.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class CameraShakeReceiver : public Component {
 public:
  static void describe(TypeBuilder<CameraShakeReceiver>&) {}

  bool shaking() const { return shaking_; }
  Vec3 restPosition() const { return rest_; }

  void onLateFrame() override;
  void onDisable() override;

 private:
  void restore();

  bool shaking_ = false;
  Vec3 rest_{0};
};

}  // namespace fw
