/*
 * Mirrors the service's room reports as row objects in the scene. Each update first prunes dead
 * rows, then applies the records in order, so a removal can take away a row added earlier in the
 * same batch.
 */
#include "game/net/RoomListingsMenu.h"

#include <algorithm>

#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(RoomListingsMenu);

void RoomListingsMenu::onRoomListUpdate(const std::vector<RoomRecord>& rooms) {
  // Rows destroyed by clearing the list are not looked at again.
  std::erase_if(_listings, [](const Ref<RoomListing>& row) { return !row || row->object().destroyRequested(); });
  for (const RoomRecord& room : rooms) room.removedFromList ? remove(room) : add(room);
}

void RoomListingsMenu::add(const RoomRecord& room) {
  RoomListing* original = _roomListing.get();
  if (!original) return;
  SceneObject& copy = world().instantiate(original->object(), std::nullopt, std::nullopt, _content.get());
  RoomListing* row = copy.getComponent<RoomListing>();
  if (!row) return;
  row->SetRoomInfo(room);
  _listings.push_back(Ref<RoomListing>(row));
}

void RoomListingsMenu::remove(const RoomRecord& room) {
  // With two rows named "Evening", one removal record leaves the later row standing.
  const auto it = std::find_if(_listings.begin(), _listings.end(),
                               [&](const Ref<RoomListing>& row) { return row && row->RoomInfo().name == room.name; });
  if (it == _listings.end()) return;
  // The row is reached through the iterator, so it is destroyed before erase invalidates that
  // iterator.
  world().destroy((*it)->object());
  _listings.erase(it);
}

}  // namespace fw
