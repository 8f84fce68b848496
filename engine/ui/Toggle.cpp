/*
 * Flips a stored flag on click and fades the check graphic to match, notifying listeners only on a
 * real change.
 */
#include "engine/ui/Toggle.h"

namespace fw {

void Toggle::describe(TypeBuilder<Toggle>& t) {
  t.inherit<Selectable>()
      .field("isOn", &Toggle::isOn_)
      .field("graphic", &Toggle::graphic)
      .field("onValueChanged", &Toggle::onValueChanged_)
      .handler("setIsOn", &Toggle::setIsOn);
}

void Toggle::onEnable() {
  Selectable::onEnable();
  showCheck(true);
}

void Toggle::setIsOn(bool on) {
  if (on == isOn_) return;
  // isOn_ is updated before the event goes out, so a listener reading isOn() sees the new value.
  setIsOnWithoutNotify(on);
  onValueChanged_.invoke(on);
}

void Toggle::setIsOnWithoutNotify(bool on) {
  isOn_ = on;
  showCheck(false);
}

void Toggle::showCheck(bool instant) {
  if (Graphic* g = graphic.get()) g->crossFadeAlpha(isOn_ ? 1.0f : 0.0f, instant ? 0.0f : 0.1f, true);
}

void Toggle::onPointerClick(const PointerEvent&) {
  if (isInteractable()) setIsOn(!isOn_);
}

FW_REGISTER_TYPE(Toggle);

}  // namespace fw
