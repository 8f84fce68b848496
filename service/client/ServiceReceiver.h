// What a component implements to hear the networking service's events.
//
// The engine's networking service calls these, during its dispatch in the
// frame's service phase, on every receiver that is enabled in the loaded
// scenes. Every hook has an empty default, so a receiver overrides only what
// it reacts to. A handler may start further service operations directly.
#pragma once

#include "service/client/PlayerRecord.h"
#include "service/client/RoomRecord.h"
#include "service/protocol/DisconnectCause.h"

#include <string>
#include <vector>

namespace fw::service {

class ServiceReceiver {
 public:
  virtual ~ServiceReceiver() = default;

  virtual void onConnectedToMaster() {}
  virtual void onJoinedLobby() {}
  virtual void onRoomListUpdate(const std::vector<RoomRecord>& /*rooms*/) {}
  virtual void onCreatedRoom() {}
  virtual void onJoinedRoom() {}
  virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void onPlayerEntered(const PlayerPtr& /*player*/) {}
  virtual void onPlayerLeft(const PlayerPtr& /*player*/) {}
  virtual void onMasterClientSwitched(const PlayerPtr& /*newMaster*/) {}
  // Raised before onDisconnected when a connection ends while in a room.
  virtual void onLeftRoom() {}
  virtual void onDisconnected(DisconnectCause /*cause*/) {}
};

}  // namespace fw::service
