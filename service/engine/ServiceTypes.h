// The room service's small types as the game sees them, for the networking
// service's callers and its receivers:
//
//   PlayerRecord / PlayerPtr   a player in the room (one shared record each)
//   RoomRecord                 one room of a room-list update
//   RoomOptions                how to create a room (listed, open, max players)
//   CurrentRoom                the room the client is in and its players
//   DisconnectCause            why a connection ended (disconnectCauseName;
//                              isRecoverable: the causes the game shows its
//                              "connection lost" scene for)
//   FailureCode                why a create or join was refused
//   RegionConfig               the fourteen region codes and their servers
//
// They are the client layer's own records, named here so that the game
// includes nothing of the service but service/engine/.
#pragma once

#include "service/client/PlayerRecord.h"
#include "service/client/RegionConfig.h"
#include "service/client/RoomRecord.h"
#include "service/protocol/DisconnectCause.h"
#include "service/protocol/FailureCode.h"

#include <cstddef>
#include <string_view>

namespace fw {

using service::CurrentRoom;
using service::DisconnectCause;
using service::FailureCode;
using service::isRecoverable;
using service::PlayerPtr;
using service::PlayerRecord;
using service::RegionConfig;
using service::RoomOptions;
using service::RoomRecord;

// The longest names the service takes, in bytes. Longer nick names are cut.
inline constexpr std::size_t kMaxRoomNameBytes = 64;
inline constexpr std::size_t kMaxNickNameBytes = 48;
// A room name that can be joined: 1 to kMaxRoomNameBytes bytes of UTF-8 text
// without control characters.
bool isValidRoomName(std::string_view name);
// UTF-8 text without control characters: what names and messages must be.
bool isCleanText(std::string_view text);

}  // namespace fw
