/*
 * Sends join requests to the service: by name once acceptRoomName takes the text, or at random
 * with no name check.
 */
#include "game/net/JoinRoom.h"

#include "game/net/NameRules.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(JoinRoom);

void JoinRoom::JoinRoomButton() {
  const std::string name = _roomNamejoin ? _roomNamejoin->text() : std::string();
  if (!acceptRoomName(name, message.get())) return;
  NetworkingService::of(world()).joinRoom(name);
}

void JoinRoom::JoinRandomRoom() { NetworkingService::of(world()).joinRandomOrCreateRoom(); }

}  // namespace fw
