// The service's record of one player in the room.
//
// One record per player and room membership: the room's player table, the
// local player, events and remote-call arguments all hand out the same
// shared record, so identity comparison tells players apart. The client keeps
// the master flag and the nick name up to date in place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fw::service {

class PlayerRecord {
 public:
  PlayerRecord(std::int32_t actorNumber, std::string nickName, bool isLocal)
      : actorNumber_(actorNumber), nickName_(std::move(nickName)), isLocal_(isLocal) {}

  std::int32_t actorNumber() const { return actorNumber_; }
  const std::string& nickName() const { return nickName_; }
  bool isLocal() const { return isLocal_; }
  bool isMasterClient() const { return isMasterClient_; }
  // Short text form: "#07 'Bob'" (actor number in at least two digits).
  std::string toString() const;

  // Kept current by the client.
  void setNickName(std::string nickName) { nickName_ = std::move(nickName); }
  void setMasterClient(bool master) { isMasterClient_ = master; }
  void setActorNumber(std::int32_t actorNumber) { actorNumber_ = actorNumber; }

 private:
  std::int32_t actorNumber_ = 0;
  std::string nickName_;
  bool isLocal_ = false;
  bool isMasterClient_ = false;
};

using PlayerPtr = std::shared_ptr<PlayerRecord>;

}  // namespace fw::service
