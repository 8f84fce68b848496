/*
 * One row of the lobby's room list: the room record it stands for and a
 * label with the room's name, shown literally. Rows have no action of their
 * own; RoomListingsMenu makes them.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class RoomListing : public Component {
 public:
  Ref<Text> _text;

  static void describe(TypeBuilder<RoomListing>& t) { t.field("_text", &RoomListing::_text); }

  void SetRoomInfo(const RoomRecord& room);
  const RoomRecord& RoomInfo() const { return roomInfo_; }

 private:
  RoomRecord roomInfo_;
};

}  // namespace fw
