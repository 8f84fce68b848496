/*
 * Pointer clicks and the "press" handler both go through press(), which ignores them unless the
 * button is active, enabled and interactable.
 */
#include "engine/ui/Button.h"

namespace fw {

void Button::describe(TypeBuilder<Button>& t) {
  t.inherit<Selectable>().field("onClick", &Button::onClick_).handler("press", &Button::press);
}

void Button::onPointerClick(const PointerEvent&) { press(); }

void Button::press() {
  if (isActiveAndEnabled() && isInteractable()) onClick_.invokeFor(this);
}

FW_REGISTER_TYPE(Button);

}  // namespace fw
