// What a component implements to hear the networking service's events.
//
//   class Lobby : public Component, public ServiceReceiver {
//     void onRoomListUpdate(const std::vector<RoomRecord>& rooms) override;
//   };
//
// The engine's networking service calls these, during its dispatch in the
// frame's service phase, on every receiver that is enabled in the loaded
// scenes. Every hook has an empty default, so a receiver overrides only what
// it reacts to. A handler may start further service operations directly.
#pragma once

#include <cstdint>

#include "service/engine/ServiceTypes.h"

#include <string>
#include <vector>

namespace fw::service {

class ServiceReceiver {
 public:
  virtual ~ServiceReceiver() = default;

  // Connected and accepted by the server (or offline mode switched on).
  virtual void onConnectedToMaster() {}
  virtual void onJoinedLobby() {}
  // Rooms of the lobby's list that are new or changed, and rooms gone from
  // it (RoomRecord::removedFromList).
  virtual void onRoomListUpdate(const std::vector<RoomRecord>& /*rooms*/) {}
  // Followed by onJoinedRoom: the creator is in the room it made.
  virtual void onCreatedRoom() {}
  virtual void onJoinedRoom() {}
  // code: a FailureCode; message: the server's words.
  virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
  virtual void onPlayerEntered(const PlayerPtr& /*player*/) {}
  virtual void onPlayerLeft(const PlayerPtr& /*player*/) {}
  virtual void onMasterClientSwitched(const PlayerPtr& /*newMaster*/) {}
  // One of the room's items changed hands (actor numbers, 0 for the room).
  virtual void onOwnershipChanged(std::uint32_t /*viewId*/, int /*from*/, int /*to*/) {}
  // Raised before onDisconnected when a connection ends while in a room.
  virtual void onLeftRoom() {}
  virtual void onDisconnected(DisconnectCause /*cause*/) {}
};

}  // namespace fw::service

namespace fw {
using service::ServiceReceiver;
}  // namespace fw
