/*
 * Tracks which pointers hold a control down and tints its target graphic to match. Pointer events,
 * enabling, disabling and setInteractable change the inputs, then call refreshTransition. That
 * derives the state afresh and starts a fade only when it differs from the one last shown, or when
 * an instant refresh is asked for.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiSystem.h"

namespace fw {

void Selectable::describe(TypeBuilder<Selectable>& t) {
  t.field("interactable", &Selectable::interactable_)
      .enumField("transition", &Selectable::transition,
                 {{"None", SelectableTransition::None}, {"ColorTint", SelectableTransition::ColorTint}})
      .field("targetGraphic", &Selectable::targetGraphic)
      .field("normalColor", &Selectable::normalColor)
      .field("pressedColor", &Selectable::pressedColor)
      .field("disabledColor", &Selectable::disabledColor)
      .field("colorMultiplier", &Selectable::colorMultiplier)
      .field("fadeDuration", &Selectable::fadeDuration)
      .handler("setInteractable", &Selectable::setInteractable);
}

void Selectable::onCreate() {
  if (!targetGraphic) targetGraphic = object().getComponent<Graphic>();
}

void Selectable::onEnable() {
  world().system<UiSystem>().trackSelectable(*this);
  refreshTransition(true);
}

void Selectable::onDisable() {
  pressing_.clear();
  refreshTransition(true);
}

void Selectable::setInteractable(bool on) {
  interactable_ = on;
  // Dropping the held pointers keeps the control from coming back pressed when it is switched on
  // again.
  if (!on) pressing_.clear();
  refreshTransition();
}

bool Selectable::isInteractable() const { return interactable_ && CanvasGroup::effectiveInteractable(object()); }

void Selectable::onPointerDown(const PointerEvent& e) {
  if (!isInteractable()) return;
  // Ids are kept once each, so two fingers leave the control pressed until both lift.
  if (std::find(pressing_.begin(), pressing_.end(), e.pointerId) == pressing_.end()) pressing_.push_back(e.pointerId);
  refreshTransition();
}

void Selectable::onPointerUp(const PointerEvent& e) {
  std::erase(pressing_, e.pointerId);
  refreshTransition();
}

Selectable::State Selectable::currentState() const {
  // Disabled wins over pressed, even while a finger is still down.
  if (!isInteractable()) return State::Disabled;
  return isPressed() ? State::Pressed : State::Normal;
}

void Selectable::refreshTransition(bool instant) {
  const State s = currentState();
  // hasShown_ lets the first call through, as shown_ starts out equal to Normal.
  if (hasShown_ && s == shown_ && !instant) return;
  shown_ = s;
  hasShown_ = true;
  Graphic* g = targetGraphic.get();
  if (!g || transition != SelectableTransition::ColorTint) return;
  const Color c = s == State::Disabled ? disabledColor : s == State::Pressed ? pressedColor : normalColor;
  g->crossFadeColor(c * colorMultiplier, instant ? 0.0f : fadeDuration, true, true);
}

FW_REGISTER_TYPE(Selectable);

}  // namespace fw
