/*
 * Passes the typed room name to the service once acceptRoomName takes it; a missing input counts
 * as empty.
 */
#include "game/net/CreateAndJoinRoom.h"

#include "game/net/NameRules.h"

namespace fw {

FW_REGISTER_TYPE(CreateAndJoinRoom);

void CreateAndJoinRoom::CreateRoom() {
  const std::string name = createInput ? createInput->text() : std::string();
  if (!acceptRoomName(name, message.get())) return;
  NetworkingService::of(world()).createRoom(name);
}

}  // namespace fw
