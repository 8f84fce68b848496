/*
 * Acts on the on-screen controls by injecting touches, keys and text into the input system.
 * Pressing a button or clicking a widget first brings the layout up to date, finds the control's
 * centre and checks that a touch there would reach it. beginFrame belongs at the start of a frame,
 * before new actions, because it ends the taps and key presses of the frame before. Held buttons
 * are kept by name, free fingers by id, and the joystick and look each have one fixed finger. Each
 * remembers its last position, which is where it is lifted.
 */
#include "game/autoplay/SyntheticFingers.h"

#include <cstdio>

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GuiContext.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TouchKeyboard.h"
#include "engine/ui/UiSystem.h"
#include "game/input/HudTouchTargets.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"

namespace fw {

namespace {

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

std::string describe(Vec2 p) {
  char text[64];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)", double(p.x), double(p.y));
  return text;
}

}  // namespace

SyntheticFingers::SyntheticFingers(World& world) : world_(world) {}

// The counter is not wound back, not even by liftAll, so a new finger does not take the id of an
// earlier one.
int SyntheticFingers::newFinger() { return nextFinger_++; }

void SyntheticFingers::down(int finger, Vec2 at) {
  world_.system<InputSystem>().injectTouch(finger, at, TouchAction::Down);
}

void SyntheticFingers::move(int finger, Vec2 at) {
  world_.system<InputSystem>().injectTouch(finger, at, TouchAction::Move);
}

void SyntheticFingers::up(int finger, Vec2 at) {
  world_.system<InputSystem>().injectTouch(finger, at, TouchAction::Up);
}

// Gives taps and key presses their length: down in one frame, up at the start of the next. A
// second call within the same frame would end them in the frame they began.
void SyntheticFingers::beginFrame() {
  for (const Finger& f : liftNextFrame_) up(f.id, f.at);
  liftNextFrame_.clear();
  for (const std::string& k : keysUpNextFrame_) world_.system<InputSystem>().injectKey(k, false);
  keysUpNextFrame_.clear();
  moveJoystick();
}

// On failure nothing is injected and `error` says why. A button holds one finger at a time, so
// pressing it again before releaseButton is refused.
bool SyntheticFingers::pressButton(const std::string& button, std::string& error) {
  if (buttons_.contains(button)) {
    error = "the button " + quoted(button) + " is already pressed";
    return false;
  }
  world_.system<UiSystem>().updateLayout();
  const std::optional<ScreenRect> rect = HudTouchTargets::buttonRect(button);
  if (!rect) {
    error = "no on-screen button " + quoted(button) + " is shown";
    return false;
  }
  if (!takesTouchAt(bl_MobileInput::Button(button)->object(), rect->center(), "the button " + quoted(button), error))
    return false;
  // The position is stored with the finger, so the lift comes at the spot of the press even if the
  // button has moved since.
  const Finger f{newFinger(), rect->center()};
  down(f.id, f.at);
  buttons_[button] = f;
  return true;
}

bool SyntheticFingers::releaseButton(const std::string& button, std::string& error) {
  const auto it = buttons_.find(button);
  if (it == buttons_.end()) {
    error = "the button " + quoted(button) + " is not pressed";
    return false;
  }
  up(it->second.id, it->second.at);
  buttons_.erase(it);
  return true;
}

bool SyntheticFingers::tapButton(const std::string& button, std::string& error) {
  if (!pressButton(button, error)) return false;
  // The finger passes from the held buttons to those due for lifting. From here on releaseButton
  // no longer finds the button, and beginFrame lifts it.
  liftNextFrame_.push_back(buttons_[button]);
  buttons_.erase(button);
  return true;
}

bool SyntheticFingers::setJoystick(Vec2 deflection, std::string& error) {
  if (!joystick_) {
    world_.system<UiSystem>().updateLayout();
    const std::optional<JoystickTarget> target = HudTouchTargets::joystick();
    if (!target) {
      error = "no movement joystick is shown";
      return false;
    }
    // The stick takes the finger where it lands; the deflection follows next frame.
    joystick_ = Joystick{target->start, target->radius, target->start, target->start, world_.time().frameCount()};
    down(kJoystickFinger, joystick_->start);
  }
  // Measured from where the finger landed, not from where it is now: with start (200, 300) and
  // radius 100, a deflection of (0, 0.6) wants (200, 360), however the stick stood before.
  joystick_->wanted = joystick_->start + deflection * joystick_->radius;
  // In the frame of the touch-down the move waits for the next beginFrame; with a stick already
  // held it goes out at once.
  if (joystick_->downFrame != world_.time().frameCount()) moveJoystick();
  return true;
}

// Sends nothing while the finger is already where it is wanted, so it can be called every frame.
void SyntheticFingers::moveJoystick() {
  if (!joystick_ || joystick_->wanted == joystick_->at) return;
  joystick_->at = joystick_->wanted;
  move(kJoystickFinger, joystick_->at);
}

void SyntheticFingers::endJoystick() {
  if (!joystick_) return;
  up(kJoystickFinger, joystick_->at);
  joystick_.reset();
}

void SyntheticFingers::startLook() {
  if (look_) return;
  // Any finger no control claims looks; inside the look area is where a player puts it.
  Vec2 at = world_.system<InputSystem>().screenSize() * Vec2(0.75f, 0.5f);
  // Without a visible look pad the finger lands three quarters across and halfway up, at (1440,
  // 540) on a 1920 by 1080 screen.
  world_.system<UiSystem>().updateLayout();
  if (const HudTouchTargets* hud = world_.findFirst<HudTouchTargets>()) {
    if (const std::optional<ScreenRect> pad = hud->lookPad()) at = pad->center();
  }
  look_ = Finger{kLookFinger, at};
  down(kLookFinger, at);
}

// Takes a step relative to the finger's present place, so two calls with (10, 0) leave it 20
// pixels along.
void SyntheticFingers::moveLook(Vec2 pixels) {
  if (!look_ || pixels == Vec2(0)) return;
  look_->at += pixels;
  move(kLookFinger, look_->at);
}

void SyntheticFingers::endLook() {
  if (!look_) return;
  up(kLookFinger, look_->at);
  look_.reset();
}

// Unlike a button press, this does not check what lies under the point. The caller keeps the id
// for fingerMove and fingerUp, which ignore ids that are not down.
int SyntheticFingers::fingerDown(Vec2 at) {
  const int id = newFinger();
  free_[id] = at;
  down(id, at);
  return id;
}

void SyntheticFingers::fingerMove(int finger, Vec2 to) {
  const auto it = free_.find(finger);
  if (it == free_.end() || it->second == to) return;
  it->second = to;
  move(finger, to);
}

void SyntheticFingers::fingerUp(int finger) {
  const auto it = free_.find(finger);
  if (it == free_.end()) return;
  up(finger, it->second);
  free_.erase(it);
}

bool SyntheticFingers::takesTouchAt(const SceneObject& target, Vec2 at, const std::string& what, std::string& error) {
  UiSystem& ui = world_.system<UiSystem>();
  ui.updateLayout();
  const Graphic* hit = ui.raycast(at);
  if (!hit) {
    error = "nothing takes a touch at " + what + " " + describe(at);
    return false;
  }
  // A hit on a child of the control, such as its label, counts as the control; a graphic from
  // elsewhere lying over it is reported as the cover.
  if (!hit->transform().isChildOf(target.transform())) {
    error = what + " is covered by " + quoted(hit->object().name()) + " at " + describe(at);
    return false;
  }
  return true;
}

bool SyntheticFingers::clickWidget(const std::string& name, std::string& error) {
  // The first active user-interface element of that name: a scene may give
  // the same name to a plain object too.
  const RectTransform* rt = nullptr;
  for (const RectTransform* t : world_.findAll<RectTransform>()) {
    if (t->object().name() == name) {
      rt = t;
      break;
    }
  }
  if (!rt) {
    // Tells a wrong kind of object from a missing one, since the search above looks only at
    // elements with a RectTransform.
    error = world_.findByName(name) ? "the object " + quoted(name) + " is not a user-interface element"
                                    : "no active object " + quoted(name);
    return false;
  }
  const SceneObject* widget = &rt->object();
  const Rect r = rt->worldRect();
  const Vec2 at = (r.min() + r.max()) * 0.5f;
  // Checked before the touch goes down, so a covered widget fails the click instead of passing it
  // to whatever lies on top.
  if (!takesTouchAt(*widget, at, "the widget " + quoted(name), error)) return false;
  const Finger f{newFinger(), at};
  down(f.id, f.at);
  liftNextFrame_.push_back(f);
  return true;
}

void SyntheticFingers::pressKey(const std::string& key) {
  world_.system<InputSystem>().injectKey(key, true);
  keysUpNextFrame_.push_back(key);
}

bool SyntheticFingers::type(const std::string& text, std::string& error) {
  UiSystem& ui = world_.system<UiSystem>();
  // Any one of the three is enough: a focused field, a control holding the GUI keyboard, or an
  // open touch keyboard.
  if (!ui.focusedField() && ui.gui().keyboardControl() == 0 && !ui.keyboard().isOpen()) {
    error = "no text field has the focus";
    return false;
  }
  world_.system<InputSystem>().injectText(text);
  return true;
}

void SyntheticFingers::liftAll() {
  // Ends pending taps and keys now instead of next frame, and sends an outstanding joystick move
  // before the stick is lifted.
  beginFrame();
  for (const auto& [name, f] : buttons_) up(f.id, f.at);
  buttons_.clear();
  endJoystick();
  endLook();
  for (const auto& [id, at] : free_) up(id, at);
  free_.clear();
}

}  // namespace fw
