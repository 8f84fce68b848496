/*
 * Passes on the source joystick's two axes and turns the vertical one into both the run decision
 * and the look of the running indicator. Vertical reads go through UpdateRunningAlpha, so the
 * indicator changes only when somebody polls the stick. The component found by Instance is cached
 * per world.
 */
#include "game/input/bl_MovementJoystick.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/input/TouchList.h"

namespace fw {

namespace {
struct MovementJoystickCache {
  Ref<bl_MovementJoystick> instance;
};
}  // namespace

void bl_MovementJoystick::describe(TypeBuilder<bl_MovementJoystick>& t) {
  t.field("RunningOnMagnitudeOf", &bl_MovementJoystick::RunningOnMagnitudeOf)
      .field("runningIconScale", &bl_MovementJoystick::runningIconScale)
      .field("sourceJoystick", &bl_MovementJoystick::sourceJoystick)
      .field("runningIndicator", &bl_MovementJoystick::runningIndicator)
      .field("stickTransform", &bl_MovementJoystick::stickTransform)
      .field("runningAlpha", &bl_MovementJoystick::runningAlpha);
}
FW_REGISTER_TYPE(bl_MovementJoystick);

bl_MovementJoystick* bl_MovementJoystick::Instance() {
  auto& cache = World::current().state<MovementJoystickCache>();
  if (!cache.instance) cache.instance = World::current().findFirst<bl_MovementJoystick>();
  return cache.instance.get();
}

float bl_MovementJoystick::Vertical() {
  releaseCursorLock();
  const float v = sourceJoystick->Vertical();
  UpdateRunningAlpha(v);
  return v;
}

float bl_MovementJoystick::Horizontal() {
  releaseCursorLock();
  return sourceJoystick->Horizontal();
}

// Reads through Vertical, so asking also refreshes the indicator. At the default threshold a
// deflection of 0.75 already counts as running and 0.74 does not.
bool bl_MovementJoystick::isRunning() { return Vertical() >= RunningOnMagnitudeOf; }

void bl_MovementJoystick::UpdateRunningAlpha(float vertical) {
  if (!runningAlpha) return;
  // The threshold test also keeps the division below away from zero. With a threshold of 0.75, a
  // deflection of 0.3 gives a = 0.4, and anything from 0.75 up gives 1.
  if (vertical > 0 && RunningOnMagnitudeOf > 0) {
    const float a = std::clamp(vertical / RunningOnMagnitudeOf, 0.0f, 1.0f);
    runningAlpha->alpha = a;
    runningIndicator->transform().setLocalScale(Vec3(1) * runningIconScale.evaluate(a));
  } else {
    // Only the alpha is reset; the indicator keeps its last scale until the stick goes forward
    // again.
    runningAlpha->alpha = 0;
  }
}

}  // namespace fw
