// Records the client hands to the game about rooms: a room as seen in the
// lobby's list, the options for creating one, and the room the client is in.
#pragma once

#include "service/client/PlayerRecord.h"

#include <cstdint>
#include <map>
#include <string>

namespace fw::service {

// One room of a room-list update.
struct RoomRecord {
  std::string name;
  int playerCount = 0;
  int maxPlayers = 0;
  bool isOpen = true;
  bool removedFromList = false;  // the room left the lobby's list
};

struct RoomOptions {
  bool isVisible = true;  // listed in the lobby; hidden rooms are joined by exact name
  bool isOpen = true;     // others may join
  int maxPlayers = 0;     // 0: the server's cap
};

// The room the client is in, with its player table (local player included),
// keyed and ordered by actor number, which is joining order.
struct CurrentRoom {
  std::string name;
  bool isVisible = true;
  bool isOpen = true;
  int maxPlayers = 0;
  std::int32_t masterActor = 0;
  std::map<std::int32_t, PlayerPtr> players;
};

}  // namespace fw::service
