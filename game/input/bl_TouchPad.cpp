/*
 * Turns the drag of one usable finger into a scaled look vector, raw pixels per axis and an eased
 * copy, all kept in one per-world record. GetInput does the reading; GetInputSmooth, Horizontal
 * and Vertical call it first and then take their value from the record. The first call in a frame
 * is the one that counts, so its sensitivity decides the scaled input that later callers in that
 * frame see.
 */
#include "game/input/bl_TouchPad.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/input/TouchList.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"

namespace fw {

TouchPadState& bl_TouchPad::state() { return World::current().state<TouchPadState>(); }

bool& bl_TouchPad::Interacable() { return state().Interacable; }

Vec2 bl_TouchPad::GetInput(float sensitivity) {
  TouchPadState& s = state();
  if (!s.Interacable) return Vec2(0);
  World& world = World::current();
  const uint64_t frame = world.time().frameCount();
  if (frame == s.lastFrame) return s.input;
  s.lastFrame = frame;
  releaseCursorLock();
  s.m_TouchID = bl_MobileInput::GetUsableTouch();
  if (s.m_TouchID == -1) return Vec2(0);
  if (sensitivity <= 0) {
    const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
    sensitivity = settings ? settings->touchPadHorizontalSensitivity : 0;
  }
  if (const Touch* t = currentTouch(s.m_TouchID)) s.m_Touch = *t;
  // Only a moving finger counts; in any other phase the axes become zero, and the stored input
  // with them.
  if (s.m_Touch.phase == TouchPhase::Moved) {
    s.deltaPosition = s.m_Touch.deltaPosition;
    s.m_vertical = s.deltaPosition.y;
    s.m_horizontal = s.deltaPosition.x;
  } else {
    s.m_vertical = 0;
    s.m_horizontal = 0;
  }
  const float dt = float(world.time().deltaTime());
  // At sensitivity 2 and a frame of 0.02 s, a drag of 10 pixels gives 2 * 10 * 0.02 = 0.4.
  s.input = Vec2(sensitivity * s.m_horizontal * dt, sensitivity * s.m_vertical * dt);
  return s.input;
}

Vec2 bl_TouchPad::GetInputSmooth(float smoothness, float sensitivity) {
  GetInput(sensitivity);
  TouchPadState& s = state();
  // The clamp prevents overshoot on long frames: smoothness 10 covers a fifth of the gap at 0.02
  // s, while at 0.3 s the factor 3 is cut to 1 and lands on the target.
  const float t = std::clamp(float(World::current().time().deltaTime()) * smoothness, 0.0f, 1.0f);
  s.inputSmooth += t * (s.input - s.inputSmooth);
  return s.inputSmooth;
}

float bl_TouchPad::Horizontal() {
  const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
  GetInput(settings ? settings->touchPadHorizontalSensitivity : 0);
  return state().m_horizontal;
}

float bl_TouchPad::Vertical() {
  const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
  GetInput(settings ? settings->touchPadVerticalSensitivity : 0);
  return state().m_vertical;
}

Vec2 bl_TouchPad::UnProccesedInput() { return state().input; }

}  // namespace fw
