/*
 * Stores a room record and, where a label is set, shows its name.
 */
#include "game/net/RoomListing.h"

namespace fw {

FW_REGISTER_TYPE(RoomListing);

void RoomListing::SetRoomInfo(const RoomRecord& room) {
  roomInfo_ = room;
  if (Text* label = _text.get()) {
    // Markup in a room name would otherwise be interpreted.
    label->richText = false;
    label->setText(room.name);
  }
}

}  // namespace fw
