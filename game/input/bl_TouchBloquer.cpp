/*
 * Puts the id of a pressing finger on the ignored list shared through bl_MobileInput and takes it
 * off again on release.
 */
#include "game/input/bl_TouchBloquer.h"

#include <algorithm>
#include <string>

#include "engine/core/World.h"
#include "game/input/bl_MobileInput.h"

namespace fw {

FW_REGISTER_TYPE(bl_TouchBloquer);

void bl_TouchBloquer::claim(int pointerId) {
  auto& ignored = bl_MobileInput::ignoredTouches();
  // Each id may stand in the list once: release erases a single entry, so a duplicate would keep
  // the finger ignored after it lifted.
  if (std::find(ignored.begin(), ignored.end(), pointerId) != ignored.end()) {
    world().log().warning("Touch " + std::to_string(pointerId) +
                          " is already in the list of active touchesList to ignore!");
    return;
  }
  ignored.push_back(pointerId);
}

void bl_TouchBloquer::release(int pointerId) {
  auto& ignored = bl_MobileInput::ignoredTouches();
  auto it = std::find(ignored.begin(), ignored.end(), pointerId);
  // Reached when the id was never claimed or has already been taken out; the end iterator must not
  // be passed to erase.
  if (it == ignored.end()) {
    world().log().warning("Touch " + std::to_string(pointerId) +
                          " is not in the list of active touchesList to ignore!");
    return;
  }
  ignored.erase(it);
}

}  // namespace fw
