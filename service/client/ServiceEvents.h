// The room service's events, as one interface for both sides of the facade:
// the client's listener (ClientListener) is one, and so is every receiver
// of the game (service/engine/ServiceReceiver.h names it for the game). A
// new event is declared here once; the client raises it and the engine's
// networking service traces it and hands it on to the receivers. Every hook
// has an empty default, so an implementer overrides only what it reacts to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "service/client/PlayerRecord.h"
#include "service/client/RoomRecord.h"
#include "service/protocol/DisconnectCause.h"

namespace fw::service {

class ServiceEvents {
 public:
  virtual ~ServiceEvents() = default;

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
  // One of the room's objects changed hands (actor numbers, 0 for the room).
  virtual void onOwnershipChanged(std::uint32_t /*viewId*/, std::int32_t /*from*/, std::int32_t /*to*/) {}
  // The operator of the server this client is connected to speaks to every
  // game there (`from`: the server's name as it welcomed this client).
  // Clean text of at most 200 bytes; only the server can send it.
  virtual void onAnnouncement(const std::string& /*from*/, const std::string& /*text*/) {}
  // Raised before onDisconnected when a connection ends while in a room.
  virtual void onLeftRoom() {}
  virtual void onDisconnected(DisconnectCause /*cause*/) {}
};

}  // namespace fw::service
