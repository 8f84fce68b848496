/*
 * Which item a pick-up button takes when several are within reach: the one
 * nearest the middle of the view, so facing an item takes that item and not
 * whichever was made first. A pick-up controller asks before it polls its
 * button; only the item in view polls, so one press still takes one item.
 *
 *   if (distance <= pickUpRange && isItemInView(*this) && bl_MobileInput::GetButtonDown("Equip") ...)
 *
 * Works for any controller class with `view`, `equipped`, `player`,
 * `pickUpRange` and `fpsCam`; the items that compete are the enabled ones of
 * the same class that this peer may take, has not in the hand and has within
 * reach. The choice is made once per frame and class.
 */
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/fireworks/RoomItemClaim.h"
#include "service/engine/NetworkingView.h"

namespace fw {

// Of `items` (world positions), the index of the one whose direction from
// `camera` is nearest its forward axis; ties go to the earlier one. Empty:
// items.size().
size_t nearestToViewMiddle(const Transform& camera, std::span<const Vec3> items);

// An item that would poll its button now: enabled, owned here or still the
// room's (RoomItemClaim), not in the hand, within reach of its player.
template <class Controller>
bool waitsInReach(const Controller& c) {
  if (!c.enabled() || c.equipped || !c.view || !RoomItemClaim::mayPress(*c.view) || !c.player) return false;
  return glm::length(c.player->transform().position() - c.transform().position()) <= c.pickUpRange;
}

template <class Controller>
bool isItemInView(const Controller& self) {
  struct Choice {
    uint64_t frame = ~uint64_t(0);
    const Controller* item = nullptr;
  };
  World& world = self.world();
  Choice& choice = world.state<Choice>();
  if (choice.frame != world.time().frameCount()) {
    std::vector<const Controller*> waiting;
    std::vector<Vec3> positions;
    for (const Controller* c : world.findAll<Controller>()) {
      if (!waitsInReach(*c)) continue;
      waiting.push_back(c);
      positions.push_back(c->transform().position());
    }
    const size_t nearest = nearestToViewMiddle(self.fpsCam->transform(), positions);
    choice = {world.time().frameCount(), nearest < waiting.size() ? waiting[nearest] : nullptr};
  }
  return choice.item == &self;
}

}  // namespace fw
