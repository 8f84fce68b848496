#include "game/input/TouchList.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiSystem.h"

namespace fw {

namespace {

// A modal canvas (an advert, a dialog) has every touch for itself.
bool touchesTaken() {
  const UiSystem* ui = World::current().findSystem<UiSystem>();
  return ui && ui->modalShown();
}

}  // namespace

std::vector<int> currentFingerIds() {
  std::vector<int> ids;
  if (touchesTaken()) return ids;
  for (const Touch& t : World::current().system<InputSystem>().touches()) ids.push_back(t.fingerId);
  return ids;
}

const Touch* currentTouch(int fingerId) {
  if (touchesTaken()) return nullptr;
  return World::current().system<InputSystem>().findTouch(fingerId);
}

int touchIndexOf(int fingerId) {
  if (touchesTaken()) return -1;
  const auto& touches = World::current().system<InputSystem>().touches();
  for (size_t i = 0; i < touches.size(); ++i) {
    if (touches[i].fingerId == fingerId) return int(i);
  }
  return -1;
}

void releaseCursorLock() {
  auto& input = World::current().system<InputSystem>();
  if (input.pointerLocked()) input.setPointerLocked(false);
}

}  // namespace fw
