/*
 * The lobby's room list, row by row as the service reports it: each record
 * still listed adds a copy of the `_roomListing` row under `_content` (a
 * room reported again gets a further row); each removal record takes away
 * the first row of that exact name. Rows cleared from the screen meanwhile
 * (removechild) are dropped from the list, never touched again. The list is
 * kept for the component's life, across region changes.
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/net/RoomListing.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class RoomListingsMenu : public Component, public ServiceReceiver {
 public:
  Ref<SceneObject> _content;
  Ref<RoomListing> _roomListing;

  static void describe(TypeBuilder<RoomListingsMenu>& t) {
    t.field("_content", &RoomListingsMenu::_content).field("_roomListing", &RoomListingsMenu::_roomListing);
  }

  void onRoomListUpdate(const std::vector<RoomRecord>& rooms) override;
  // The rows in the order they were made.
  const std::vector<Ref<RoomListing>>& listings() const { return _listings; }

 private:
  void add(const RoomRecord& room);
  void remove(const RoomRecord& room);

  std::vector<Ref<RoomListing>> _listings;
};

}  // namespace fw
