/*
 * Internal to the input layer: turns the SDL event queue of the desktop
 * window into InputEvents, and carries the pointer lock and text entry to
 * SDL. SDL's headers stay in the .cpp.
 */
#pragma once

#include <cstdint>
#include <deque>
#include <map>

#include "engine/input/InputEvent.h"

namespace fw {

class SdlInput {
 public:
  // Whether a window is open (SDL's video part is running).
  static bool available();

  // Appends the events that arrived; true when the user asked to quit.
  bool pump(std::deque<InputEvent>& out, Vec2& screenSize);
  void setRelativeMouse(bool on);
  void setTextInput(bool on);

 private:
  int fingerFor(int64_t sdlFinger, bool create);
  std::map<int64_t, int> fingers_;
  bool relative_ = false;
};

}  // namespace fw
