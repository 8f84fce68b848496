/*
 * Queries the current world's input system so that touch controls can work by finger id. Nothing
 * is cached: an index describes the list as it stood at the call, so keep the id to follow a
 * finger.
 */
#include "game/input/TouchList.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"

namespace fw {

std::vector<int> currentFingerIds() {
  std::vector<int> ids;
  for (const Touch& t : World::current().system<InputSystem>().touches()) ids.push_back(t.fingerId);
  return ids;
}

const Touch* currentTouch(int fingerId) { return World::current().system<InputSystem>().findTouch(fingerId); }

int touchIndexOf(int fingerId) {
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
