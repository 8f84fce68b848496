/*
 * One finger on the screen as the game reads it each frame. Positions are
 * pixels with (0, 0) at the bottom-left; the mouse is finger 0, touch-screen
 * fingers count from 1, and the desktop bindings use their own ids
 * (InputSystem::kJoystickFinger, kLookFinger, kButtonFingerBase + n).
 */
#pragma once

#include "engine/core/Math.h"

namespace fw {

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

const char* touchPhaseName(TouchPhase phase);

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};  // since the previous frame; zero in the frame it began
  float deltaTime = 0;    // seconds since the previous frame
  TouchPhase phase = TouchPhase::Began;
  Vec2 startPosition{0};  // where it began
};

}  // namespace fw
