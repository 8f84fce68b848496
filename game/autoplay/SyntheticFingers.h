/*
 * Fingers that automated play puts on the screen: every press of a named
 * on-screen button, the movement joystick finger, the look finger, drags,
 * widget taps, keys and typed text go through InputSystem::inject*, so the
 * touch list, the user interface and the HUD see them as they see a
 * player's. Scenarios and bots both drive the local player only through
 * this (and through LocalPlayer.h for teleports and turning).
 *
 *   SyntheticFingers fingers(world);
 *   fingers.beginFrame();                   // each input phase, before InputSystem's
 *   std::string error;
 *   if (!fingers.tapButton("Equip", error)) world.log().error(error);
 *   fingers.setJoystick({0, 0.6f}, error);  // down now, deflected next frame
 *   fingers.endJoystick();
 *
 * Events go out in the frame they are asked for; a press and its release
 * are never in the same frame (a tap lifts in the next one). Calls that
 * cannot be carried out (the button is not shown, or covered, nothing takes
 * a touch at the widget) return false with the reason and inject nothing.
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

class SceneObject;
class World;

class SyntheticFingers {
 public:
  // Ids kept clear of the mouse (0), touch screens (from 1) and the desktop
  // bindings (900, 901, 1000 and up).
  static constexpr int kJoystickFinger = 3000;
  static constexpr int kLookFinger = 3001;
  static constexpr int kFirstFreeFinger = 3002;

  explicit SyntheticFingers(World& world);

  // Lifts what was tapped last frame and releases keys pressed last frame.
  void beginFrame();

  // --- Named on-screen buttons, at the centre of their rectangle ---
  bool pressButton(const std::string& button, std::string& error);
  bool releaseButton(const std::string& button, std::string& error);
  bool tapButton(const std::string& button, std::string& error);
  bool buttonHeld(const std::string& button) const { return buttons_.contains(button); }

  // --- The movement joystick: -1..1 on each axis, full deflection one root height away ---
  bool setJoystick(Vec2 deflection, std::string& error);
  void endJoystick();
  bool joystickActive() const { return joystick_.has_value(); }

  // --- The look finger: goes down inside the HUD's look area, then moves by pixels ---
  void startLook();
  void moveLook(Vec2 pixels);
  void endLook();
  bool lookActive() const { return look_.has_value(); }

  // --- Any finger (drags) ---
  int fingerDown(Vec2 at);
  void fingerMove(int finger, Vec2 to);
  void fingerUp(int finger);

  // --- Widgets, keys, text ---
  // Taps the middle of the active object with this name, when it is what
  // takes a touch there.
  bool clickWidget(const std::string& name, std::string& error);
  // Down now, up next frame.
  void pressKey(const std::string& key);
  // To the focused text field; false when nothing takes typed text.
  bool type(const std::string& text, std::string& error);

  // Lifts every finger (end of a run, a scene change).
  void liftAll();

 private:
  struct Finger {
    int id = 0;
    Vec2 at{0};
  };
  struct Joystick {
    Vec2 start{0};
    float radius = 0;
    Vec2 at{0};      // where the finger is
    Vec2 wanted{0};  // where it goes next
    uint64_t downFrame = 0;
  };

  int newFinger();
  // Whether a touch at the point reaches the target (or one of its children)
  // through the user interface; else why not.
  bool takesTouchAt(const SceneObject& target, Vec2 at, const std::string& what, std::string& error);
  void down(int finger, Vec2 at);
  void move(int finger, Vec2 at);
  void up(int finger, Vec2 at);
  void moveJoystick();

  World& world_;
  std::map<std::string, Finger> buttons_;
  std::optional<Joystick> joystick_;
  std::optional<Finger> look_;
  std::map<int, Vec2> free_;           // drag fingers down, by id
  std::vector<Finger> liftNextFrame_;  // taps
  std::vector<std::string> keysUpNextFrame_;
  int nextFinger_ = kFirstFreeFinger;
};

}  // namespace fw
