#include "game/menus/SwipeMenu.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace fw {

FW_REGISTER_TYPE(SwipeMenu);

bool primaryPointerHeld() {
  const InputSystem& in = World::current().system<InputSystem>();
  if (in.getKey("Mouse 0")) return true;
  for (const Touch& t : in.touches()) {
    // The bindings' synthetic joystick, look and button fingers are no pointer.
    if (t.fingerId >= InputSystem::kJoystickFinger) continue;
    if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Cancelled) return true;
  }
  return false;
}

namespace {

Vec3 easedScale(Vec3 s, float toward) { return {s.x + (toward - s.x) * 0.1f, s.y + (toward - s.y) * 0.1f, 0}; }

}  // namespace

void SwipeMenu::onFrame() {
  Transform& self = transform();
  const int n = self.childCount();
  pos.assign(size_t(n), 0);
  // One item gives an infinite step: its position is not a number and no
  // window test below ever holds.
  const float d = 1.0f / float(n - 1);
  for (int i = 0; i < n; ++i) pos[size_t(i)] = d * float(i);
  const float h = d / 2;

  Scrollbar* bar = scrollbar ? scrollbar->getComponent<Scrollbar>() : nullptr;
  if (!bar) return;
  const auto inWindow = [&](int i) { return scroll_pos < pos[size_t(i)] + h && scroll_pos > pos[size_t(i)] - h; };

  if (primaryPointerHeld()) {
    scroll_pos = bar->value();
  } else {
    for (int i = 0; i < n; ++i) {
      if (inWindow(i)) bar->setValue(bar->value() + (pos[size_t(i)] - bar->value()) * 0.0001f);
    }
  }

  for (int i = 0; i < n; ++i) {
    if (!inWindow(i)) continue;
    Transform& chosen = self.child(i);
    chosen.setLocalScale(easedScale(chosen.localScale(), 1.2f));
    for (int j = 0; j < n; ++j) {
      if (j == i) continue;
      Transform& other = self.child(j);
      other.setLocalScale(easedScale(other.localScale(), 0.8f));
    }
  }
  slide(bar->value(), n);
}

void SwipeMenu::slide(float value, int n) {
  RectTransform* rt = getComponent<RectTransform>();
  if (spacing <= 0 || n < 2 || !rt) return;
  // The items are laid out round the strip's middle; the chosen one goes to the screen's.
  const float span = spacing * float(n - 1);
  rt->setAnchoredPosition({span / 2 - value * span, rt->anchoredPosition().y});
}

}  // namespace fw
