/*
 * The common base of the on-screen joysticks: the current stick deflection
 * in the player's ground plane (x right, z forward, y always 0, length at
 * most 1; zero while no finger holds the stick).
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class bl_JoystickBase : public Component {
 public:
  Vec3 inputVector{0};

  static void describe(TypeBuilder<bl_JoystickBase>& t) { t.field("StickHeight", &bl_JoystickBase::stickHeight_); }

  virtual float StickHeight() const { return stickHeight_; }
  virtual void StickHeight(float value) { stickHeight_ = value; }

  float Horizontal() const { return inputVector.x; }
  float Vertical() const { return inputVector.z; }

 protected:
  // The deflection for a local point of the background: one full size away
  // from its pivot is a deflection of 1, never more.
  static Vec3 deflection(Vec2 local, Vec2 size);

 private:
  float stickHeight_ = 0;
};

}  // namespace fw
