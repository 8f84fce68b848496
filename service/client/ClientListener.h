// Everything a RoomClient reports: the service events (connection, lobby,
// rooms, players: ServiceEvents) and the room's traffic (remote calls,
// networked creations and removals, placement updates). The engine's
// networking service is the one listener in the game and hands the service
// events on to the game's receivers; tests record what arrives. Every hook
// has an empty default.
#pragma once

#include "service/client/PlayerRecord.h"
#include "service/client/ServiceEvents.h"
#include "service/protocol/Value.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fw::service {

struct RemoteCallEvent {
  std::uint32_t viewId = 0;
  std::string method;
  ValueList args;
  PlayerPtr sender;    // as stamped by the server; the local player for own calls
  bool local = false;  // run on the sending peer, inside the send
};

struct CreationEvent {
  std::uint32_t viewId = 0;
  std::string templateName;
  glm::vec3 position{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  std::int32_t ownerActor = 0;
  PlayerPtr owner;  // null when the owner is not (or no longer) in the table
  bool local = false;
};

struct DestructionEvent {
  std::uint32_t viewId = 0;
  std::int32_t byActor = 0;  // 0: the server, for a leaving player's objects
  bool local = false;
};

class ClientListener : public ServiceEvents {
 public:
  virtual void onRemoteCall(const RemoteCallEvent& /*call*/) {}
  virtual void onNetworkedCreate(const CreationEvent& /*creation*/) {}
  virtual void onNetworkedDestroy(const DestructionEvent& /*destruction*/) {}
  virtual void onOwnershipRefused(std::uint32_t /*viewId*/, const std::string& /*message*/) {}
  virtual void onTransformUpdate(std::uint32_t /*viewId*/, const glm::vec3& /*position*/,
                                 const glm::quat& /*rotation*/) {}
};

}  // namespace fw::service
