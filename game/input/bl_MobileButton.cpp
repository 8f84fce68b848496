#include "game/input/bl_MobileButton.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/input/bl_MobileInput.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void bl_MobileButton::describe(TypeBuilder<bl_MobileButton>& t) {
  t.field("ButtonName", &bl_MobileButton::ButtonName)
      .field("fallBackKey", &bl_MobileButton::fallBackKey)
      .field("blockTouchPad", &bl_MobileButton::blockTouchPad)
      .field("onClick", &bl_MobileButton::onClick)
      .field("buttonGraphics", &bl_MobileButton::buttonGraphics)
      .field("animatedChild", &bl_MobileButton::animatedChild)
      .field("normalColor", &bl_MobileButton::normalColor)
      .field("touchColor", &bl_MobileButton::touchColor)
      .field("animationCurve", &bl_MobileButton::animationCurve)
      .field("transitionDuration", &bl_MobileButton::transitionDuration);
}
FW_REGISTER_TYPE(bl_MobileButton);

void bl_MobileButton::onCreate() { Registre(); }
void bl_MobileButton::onEnable() {
  // Drop the answer saved by an earlier disable, so that ownership is asked again at the next
  // disable or on destruction.
  ownershipKnown_ = false;
  Registre();
}

void bl_MobileButton::onDisable() {
  // Destruction disables every component before any onDestroy, so this is
  // the last moment the networking view can still answer.
  ownedWhenDisabled_ = ownedLocally();
  ownershipKnown_ = true;
}
void bl_MobileButton::onFirstFrame() { view = getComponent<NetworkingView>(); }

// Called on creation and on each enable; the flag lets repeats return early. A button without a
// name stays unregistered, so a name set later is picked up at the next enable.
void bl_MobileButton::Registre() {
  if (isRegistered_) return;
  for (const auto& g : buttonGraphics) {
    if (g) g->setTint(normalColor);
  }
  if (ButtonName.empty()) return;
  bl_MobileInput::AddMobileButton(*this);
  // Also when the name was refused: a duplicate never asks again.
  isRegistered_ = true;
}

void bl_MobileButton::onDestroy() {
  // Prefer the answer saved in onDisable. Removal goes by name alone, so without the ownership
  // test a copy of another player's HUD would erase the local button's entry.
  const bool owned = ownershipKnown_ ? ownedWhenDisabled_ : ownedLocally();
  if (isRegistered_ && owned) bl_MobileInput::RemoveMobileButton(*this);
}

// view is filled on the first frame, so a button disabled or destroyed before then looks the
// component up directly.
bool bl_MobileButton::ownedLocally() const {
  // A HUD outside any networked object belongs to this peer alone; only
  // copies of another player's HUD must leave the name to the local one.
  const NetworkingView* v = view ? view.get() : getComponent<NetworkingView>();
  return !v || v->isMine();
}

// ------------------------------------------------------------------ polls

bool bl_MobileButton::isButton() const {
  // A plain read of whether the button is held: true from the press itself, even if isButtonDown
  // has not been polled yet.
  return buttonState_ == ButtonState::Click || buttonState_ == ButtonState::Down;
}

// While a press is held, successive polls answer true, false, false, and the state goes Click,
// Down, Down.
bool bl_MobileButton::isButtonDown() {
  if (buttonState_ == ButtonState::Idle || buttonState_ == ButtonState::Up) return false;
  // Clear the release flag here, so that a release polled only once before this press does not
  // swallow the next release's true answer.
  hasDispatchUp_ = false;
  if (buttonState_ == ButtonState::Down) return false;
  if (!hasDispatchClick_) {
    hasDispatchClick_ = true;
    return true;
  }
  // Second poll of the same press: clear the flag for the next press and settle in Down.
  hasDispatchClick_ = false;
  buttonState_ = ButtonState::Down;
  return false;
}

// After a release, successive polls answer true, false, false, and the state goes Up, Idle, Idle.
bool bl_MobileButton::isButtonUp() {
  if (buttonState_ != ButtonState::Up) return false;
  // If the press was polled only once, its flag is still set; left so, it would make the next
  // press answer false at its first poll.
  hasDispatchClick_ = false;
  if (!hasDispatchUp_) {
    hasDispatchUp_ = true;
    return true;
  }
  hasDispatchUp_ = false;
  buttonState_ = ButtonState::Idle;
  return false;
}

ListenerId bl_MobileButton::AddOnClickListener(std::function<void()> callback) {
  return onClick.addListener(std::move(callback));
}

void bl_MobileButton::RemoveOnClickListener(ListenerId listener) { onClick.removeListener(listener); }

// ---------------------------------------------------------------- pointers

void bl_MobileButton::onPointerDown(const PointerEvent& e) { pointerDown(e.pointerId); }
void bl_MobileButton::onPointerUp(const PointerEvent& e) { pointerUp(e.pointerId); }

void bl_MobileButton::pointerDown(int pointerId) {
  // Every press is new: one not polled before its release must not leave its
  // "reported" mark behind, or the next press would be swallowed unreported.
  buttonState_ = ButtonState::Click;
  hasDispatchClick_ = false;
  onClick.invoke();
  fadeGraphics(touchColor);
  if (blockTouchPad) {
    auto& ignored = bl_MobileInput::ignoredTouches();
    if (std::find(ignored.begin(), ignored.end(), pointerId) == ignored.end()) ignored.push_back(pointerId);
  }
  if (animatedChild) {
    stopAllRoutines();
    startRoutine(DoAnimation(true));
  }
}

void bl_MobileButton::pointerUp(int pointerId) {
  buttonState_ = ButtonState::Up;
  hasDispatchUp_ = false;
  fadeGraphics(normalColor);
  if (blockTouchPad) {
    auto& ignored = bl_MobileInput::ignoredTouches();
    if (auto it = std::find(ignored.begin(), ignored.end(), pointerId); it != ignored.end()) ignored.erase(it);
  }
  if (animatedChild) {
    stopAllRoutines();
    startRoutine(DoAnimation(false));
  }
}

void bl_MobileButton::fadeGraphics(Color target) {
  for (const auto& g : buttonGraphics) {
    if (g) g->crossFadeColor(target, transitionDuration, /*ignoreTimeScale=*/true, /*useAlpha=*/true);
  }
}

// Plays the curve over transitionDuration, backwards on release. With a duration of 0.25 and
// frames of 0.125 seconds, the curve is read at 0.5 and 1 going forward and at 0.5 and 0 going
// back.
Routine bl_MobileButton::DoAnimation(bool forward) {
  float progress = 0;
  while (true) {
    progress += float(world().time().deltaTime() / transitionDuration);
    const float t = forward ? progress : 1 - progress;
    animatedChild->transform().setLocalScale(Vec3(1) * animationCurve.evaluate(t));
    co_await nextFrame();
    // Tested after the scale is written, so the value for the final progress is applied before the
    // routine ends.
    if (progress >= 1) break;
  }
}

}  // namespace fw
