/*
 * The world's input, filled in the input phase of every frame: the touch
 * list, key states, typed text, the axes and the pointer lock. On the
 * desktop it reads the window's SDL events (the mouse is finger 0, touch
 * screens give real fingers) and runs the desktop bindings (keys press
 * on-screen buttons, WASD drives a joystick finger, the mouse drives a look
 * finger; see DesktopBindings.h). Headless, events come only from inject*.
 *
 *   auto& in = world.system<InputSystem>();
 *   for (const Touch& t : in.touches()) ...
 *   if (in.getKeyDown("Escape")) ...
 *   float scroll = in.getAxis("Mouse ScrollWheel");
 *   in.injectTouch(0, {100, 200}, TouchAction::Down);   // seen next input phase
 *
 * Rules of the touch list: a finger is Began in its first frame, Moved in a
 * frame its position changed, else Stationary, Ended or Cancelled in the
 * frame it lifted, and gone the frame after. A finger that goes down and up
 * between two frames still shows Began for one frame and Ended the next.
 *
 * The touch-input layer tells the bindings where its controls are with
 * setTouchTargets(); without it the joystick and look fingers land at fixed
 * places on the left and right of the screen and bound buttons do nothing.
 */
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/WorldSystem.h"
#include "engine/input/DesktopBindings.h"
#include "engine/input/InputEvent.h"
#include "engine/input/Touch.h"

namespace fw {

class World;
class SdlInput;

// Where a finger on the movement joystick starts, and how many pixels from
// there make full deflection.
struct JoystickTarget {
  Vec2 start{0};
  float radius = 100;
};

// Hooks the touch-input layer fills so the bindings press its controls.
struct TouchTargets {
  // The screen rectangle of the on-screen button with this name; none when
  // it is not shown.
  std::function<std::optional<ScreenRect>(const std::string& button)> button;
  std::function<std::optional<JoystickTarget>()> joystick;
  std::function<std::optional<ScreenRect>()> lookPad;
};

class InputSystem : public WorldSystem {
 public:
  static constexpr int kInputOrder = -1000;
  static constexpr int kJoystickFinger = 900;
  static constexpr int kLookFinger = 901;
  static constexpr int kButtonFingerBase = 1000;  // + the binding's index

  explicit InputSystem(World& world);
  ~InputSystem() override;

  int order() const override { return kInputOrder; }
  void input(World& world) override;

  // --- Touches ---
  int touchCount() const { return int(touches_.size()); }
  const Touch& getTouch(int index) const { return touches_.at(size_t(index)); }
  const std::vector<Touch>& touches() const { return touches_; }
  const Touch* findTouch(int fingerId) const;

  // --- Keys (names: see KeyNames.h; mouse buttons are "Mouse 0".."Mouse 2") ---
  bool getKey(std::string_view name) const;      // held
  bool getKeyDown(std::string_view name) const;  // pressed this frame
  bool getKeyUp(std::string_view name) const;    // released this frame
  bool anyKey() const;
  bool anyKeyDown() const;
  // Text typed this frame.
  const std::string& inputString() const { return text_; }

  // --- Mouse and axes ---
  Vec2 mousePosition() const { return mousePosition_; }
  // "Mouse ScrollWheel" (0.1 per notch, up positive), "Mouse X", "Mouse Y"
  // (motion this frame, 0.1 per pixel), "Horizontal", "Vertical" (the
  // joystick keys, -1..1). Unknown names read 0.
  float getAxis(std::string_view name) const;

  // --- Pointer lock: the cursor is hidden and held in place ---
  bool pointerLocked() const { return pointerLocked_; }
  void setPointerLocked(bool locked);

  // --- Text entry (on-screen keyboard on phones, IME on the desktop) ---
  void startTextInput();
  void stopTextInput();
  bool textInputActive() const { return textInput_; }

  // --- Injection (tests, the scenario runner): seen in the next input phase ---
  void injectTouch(int fingerId, Vec2 position, TouchAction action);
  void injectKey(std::string_view name, bool down);
  void injectText(std::string_view utf8);
  void injectScroll(float notches);
  // Position in pixels (bottom-left origin) and relative motion.
  void injectMouseMove(Vec2 position, Vec2 delta);
  void injectMouseButton(int button, bool down, Vec2 position);
  // The window lost focus: every finger is cancelled and every key released.
  void injectFocusLost();
  void inject(InputEvent e) { queue_.push_back(std::move(e)); }

  // --- Desktop bindings ---
  const DesktopBindings& bindings() const { return bindings_; }
  void setBindings(DesktopBindings b);
  void setTouchTargets(TouchTargets targets) { targets_ = std::move(targets); }
  bool bindingsEnabled() const { return bindingsEnabled_; }
  void setBindingsEnabled(bool on);
  // While a text field has focus, keys type instead of pressing buttons.
  void setBindingsSuspended(bool suspended) { suspended_ = suspended; }

  // The screen in pixels (the window's drawable size on the desktop).
  Vec2 screenSize() const { return screenSize_; }
  void setScreenSize(Vec2 size) { screenSize_ = size; }

 private:
  struct KeyState {
    bool held = false, down = false, up = false;
  };
  struct TouchState {
    bool began = false;     // began this frame
    bool finished = false;  // ended or cancelled this frame
    Vec2 previous{0};
  };

  void beginFrame(double dt);
  void process(std::deque<InputEvent>& events, std::deque<InputEvent>& deferred);
  void applyTouch(const InputEvent& e, std::deque<InputEvent>& deferred, bool& deferFinger);
  void setKey(const std::string& name, bool down);
  void releaseAll();
  void runBindings(std::deque<InputEvent>& out);
  void endAllSynthetic(std::deque<InputEvent>& out);
  bool keyHeldAny(const std::vector<std::string>& names) const;
  Vec2 lookStart() const;
  std::optional<JoystickTarget> joystickTarget() const;

  World& world_;
  std::unique_ptr<SdlInput> sdl_;
  std::deque<InputEvent> queue_;
  std::vector<Touch> touches_;
  std::map<int, TouchState> touchState_;
  std::map<std::string, KeyState, std::less<>> keys_;
  std::string text_;
  float scroll_ = 0;
  Vec2 mousePosition_{0};
  Vec2 mouseDelta_{0};
  bool pointerLocked_ = false;
  bool textInput_ = false;
  Vec2 screenSize_{1280, 720};
  float dt_ = 0;

  DesktopBindings bindings_;
  TouchTargets targets_;
  bool bindingsEnabled_ = true;
  bool suspended_ = false;
  std::vector<bool> buttonActive_;
  std::vector<Vec2> buttonAt_;
  std::map<std::string, bool> warnedButtons_;
  bool joystickActive_ = false;
  Vec2 joystickStart_{0}, joystickPos_{0};
  float joystickRadius_ = 100;
  bool lookActive_ = false;
  Vec2 lookPos_{0};
};

}  // namespace fw
