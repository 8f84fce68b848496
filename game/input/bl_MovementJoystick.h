/*
 * The movement joystick the player controller reads: it forwards the
 * deflection of a source joystick, says whether the player runs (forward
 * deflection at or above RunningOnMagnitudeOf) and fades in a running
 * indicator as the stick is pushed forward.
 *
 *   auto* stick = bl_MovementJoystick::Instance();
 *   Vec3 move(stick->Horizontal(), 0, stick->Vertical());
 *   if (stick->isRunning()) speed = runSpeed;
 */
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/input/bl_JoystickBase.h"

namespace fw {

class bl_MovementJoystick : public Component {
 public:
  float RunningOnMagnitudeOf = 0.75f;
  AnimationCurve runningIconScale;
  Ref<bl_JoystickBase> sourceJoystick;
  Ref<RectTransform> runningIndicator;
  Ref<RectTransform> stickTransform;  // kept for content files; never read
  Ref<CanvasGroup> runningAlpha;

  static void describe(TypeBuilder<bl_MovementJoystick>& t);

  // The scene's movement joystick, searched again once the cached one is gone.
  static bl_MovementJoystick* Instance();

  // Reading Vertical also updates the running indicator.
  float Vertical();
  float Horizontal();
  bool isRunning();

 private:
  void UpdateRunningAlpha(float vertical);
};

}  // namespace fw
