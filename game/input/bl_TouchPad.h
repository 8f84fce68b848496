/*
 * The touch look pad: the drag of one finger anywhere on the screen (any
 * finger no on-screen button or blocker has claimed) as look input. The
 * touches are looked at once per frame; later calls in the same frame get
 * the first call's result. Values are raw pixels × sensitivity × frame time,
 * right and up positive.
 *
 *   Vec2 look = bl_TouchPad::GetInputSmooth(10, 0);   // the controller, once a frame
 *   bl_TouchPad::Interacable() = false;                // a panel is shown
 *
 * Static in use; the state is kept in the current world.
 */
#pragma once

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/input/Touch.h"

namespace fw {

struct TouchPadState {
  bool Interacable = true;
  Touch m_Touch;
  int m_TouchID = 0;
  Vec2 deltaPosition{0};
  Vec2 input{0};
  Vec2 inputSmooth{0};
  float m_vertical = 0;
  float m_horizontal = 0;
  uint64_t lastFrame = 0;
};

class bl_TouchPad {
 public:
  // Master switch; while false the pad yields nothing and changes nothing.
  static bool& Interacable();

  // A sensitivity of 0 or less selects the horizontal setting.
  static Vec2 GetInput(float sensitivity);
  // Eases toward the stored input (not toward zero when nothing was read).
  static Vec2 GetInputSmooth(float smoothness, float sensitivity);
  // Raw pixels of this frame's movement, not scaled.
  static float Horizontal();
  static float Vertical();
  static Vec2 UnProccesedInput();

  static TouchPadState& state();
};

}  // namespace fw
