/*
 * A platform or injected input happening, queued until the next input
 * phase. SDL events, tests, the scenario runner and the desktop bindings
 * all speak this.
 */
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace fw {

enum class TouchAction { Down, Move, Up, Cancel };

struct InputEvent {
  enum class Kind { Touch, Key, Text, Scroll, MouseMove, MouseButton, FocusLost };
  Kind kind = Kind::Touch;
  int finger = 0;  // Touch
  TouchAction action = TouchAction::Down;
  Vec2 position{0};   // Touch, MouseMove, MouseButton
  Vec2 delta{0};      // MouseMove (relative motion, pixels, y up)
  std::string text;   // Key: canonical name; Text: UTF-8
  bool down = false;  // Key, MouseButton
  int button = 0;     // MouseButton
  float amount = 0;   // Scroll (notches, up positive)
};

}  // namespace fw
