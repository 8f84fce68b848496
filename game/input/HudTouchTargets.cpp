/*
 * Answers where a named button, the movement joystick and the look pad are, and hands these
 * lookups to the input system as callbacks. onEnable installs the set and onDisable replaces it
 * with an empty one. Rectangles are worked out when a callback runs, so a control that has moved
 * or been hidden is seen at the next call.
 */
#include "game/input/HudTouchTargets.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/input/bl_JoystickArea.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MovementJoystick.h"

namespace fw {

namespace {
// Shared last step of the three lookups: a null reference or an object inactive in its hierarchy
// gives no rectangle.
std::optional<ScreenRect> screenRectOf(const RectTransform* rt) {
  if (!rt || !rt->object().activeInHierarchy()) return std::nullopt;
  const Rect r = rt->worldRect();
  return ScreenRect{r.min(), r.max()};
}
}  // namespace

void HudTouchTargets::describe(TypeBuilder<HudTouchTargets>& t) { t.field("lookArea", &HudTouchTargets::lookArea); }
FW_REGISTER_TYPE(HudTouchTargets);

std::optional<ScreenRect> HudTouchTargets::buttonRect(const std::string& name) {
  // Button looks up silently, where GetButton and the other polls log a warning for an unknown
  // name.
  const bl_MobileButton* b = bl_MobileInput::Button(name);
  // A registry entry can outlive its button's object.
  if (!b || b->destroyed()) return std::nullopt;
  return screenRectOf(b->getComponent<RectTransform>());
}

std::optional<JoystickTarget> HudTouchTargets::joystick() {
  bl_MovementJoystick* movement = bl_MovementJoystick::Instance();
  if (!movement || !movement->sourceJoystick) return std::nullopt;
  // Only the floating joystick has a root to report; with a fixed bl_Joystick as the source there
  // is no target.
  auto* area = dynamic_cast<bl_JoystickArea*>(movement->sourceJoystick.get());
  if (!area || !area->isActiveAndEnabled() || !area->joystickRoot) return std::nullopt;
  const auto rect = screenRectOf(area->joystickRoot.get());
  if (!rect) return std::nullopt;
  // Where the root rests now; the finger's full deflection is one root height.
  return JoystickTarget{rect->center(), rect->size().y};
}

std::optional<ScreenRect> HudTouchTargets::lookPad() const { return screenRectOf(lookArea.get()); }

void HudTouchTargets::onEnable() {
  // The input system keeps the callback, so it holds a Ref it can test before each use instead of
  // a bare this.
  Ref<HudTouchTargets> self(this);
  world().system<InputSystem>().setTouchTargets({
      .button = [](const std::string& name) { return buttonRect(name); },
      .joystick = [] { return joystick(); },
      .lookPad = [self]() -> std::optional<ScreenRect> {
        if (!self) return std::nullopt;
        return self->lookPad();
      },
  });
}

void HudTouchTargets::onDisable() { world().system<InputSystem>().setTouchTargets({}); }

}  // namespace fw
