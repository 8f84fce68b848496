/*
 * How a desktop keyboard and mouse stand in for the touch controls, as
 * data: keys press named on-screen buttons, movement keys drive a finger on
 * the movement joystick, and mouse motion (while a mouse button is held, or
 * while the pointer is locked) drives a finger on the look pad. Read from
 * content/input/bindings.json; the defaults below apply when it is missing.
 *
 *   {
 *     "buttons": [ {"key": "Space", "button": "Jump"},
 *                  {"key": "Mouse 0", "button": "Fire", "whenPointerLocked": true} ],
 *     "joystick": {"up": ["W", "Up"], "down": ["S", "Down"], "left": ["A", "Left"],
 *                  "right": ["D", "Right"], "sprint": ["Left Shift"],
 *                  "walkDeflection": 0.6, "sprintDeflection": 1},
 *     "look": {"mouseButton": 1, "withPointerLock": true, "sensitivity": 1}
 *   }
 *
 * A button binding whose whenPointerLocked is true applies only while the
 * pointer is locked (the left mouse button is finger 0 otherwise).
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/JsonFwd.h"

namespace fw {

struct ButtonBinding {
  std::string key;     // canonical key name
  std::string button;  // the on-screen button's name
  bool whenPointerLocked = false;
};

struct JoystickBinding {
  std::vector<std::string> up, down, left, right, sprint;  // canonical key names
  float walkDeflection = 0.6f;                             // below the run threshold of the joystick
  float sprintDeflection = 1.0f;                           // full deflection: running
};

struct LookBinding {
  int mouseButton = 1;  // 0 left, 1 right, 2 middle; -1 none
  bool withPointerLock = true;
  float sensitivity = 1;  // look-finger pixels per mouse pixel
};

struct DesktopBindings {
  std::vector<ButtonBinding> buttons;
  JoystickBinding joystick;
  LookBinding look;

  static DesktopBindings defaults();
  // Throws ContentError naming the file and the problem.
  static DesktopBindings parse(const Json& json, const std::string& fileName);
  static DesktopBindings load(const std::filesystem::path& file);
};

}  // namespace fw
