// Why the server refused a room operation; the code of a failure answer, and
// of the game's create, join and join-random failure events. The values
// travel on the wire, so they never change.
#pragma once

#include <cstdint>

namespace fw::service {

enum class FailureCode : std::int16_t {
  RoomNameTaken = 1,
  RoomNotFound = 2,
  RoomFull = 3,
  RoomClosed = 4,
  NoRoomAvailable = 5,
  RoomLimitReached = 6,
  InvalidName = 7,
  NotAllowedInCurrentState = 8,
  NotMasterClient = 9,
  NotOwner = 10,
  CreationLimitReached = 11,
  OperationLimitReached = 12,  // too many room changes in a short time
};

}  // namespace fw::service
