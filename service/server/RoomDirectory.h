// What several room servers share so they form one service: each publishes
// the rooms it holds and where clients reach it, and reads everyone else's.
//
// RoomServer calls publish() and remoteRooms() on its own thread, every so
// often, and neither may block it: an implementation does its I/O elsewhere
// (RedisDirectory keeps a thread of its own) and hands over snapshots. A
// process that stops publishing drops out of the others' lists by itself.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fw::service {

struct DirectoryRoom {
  std::string name;
  std::uint8_t playerCount = 0;
  std::uint8_t maxPlayers = 0;
  bool open = true;
  bool visible = true;   // invisible rooms are joined by name only
  std::string address;   // where clients reach the process holding it ("host:port")
};

class RoomDirectory {
 public:
  virtual ~RoomDirectory() = default;
  // This process's rooms, all of them, as they are now (address left empty).
  virtual void publish(std::vector<DirectoryRoom> rooms) = 0;
  // Counts up whenever remoteRooms() has changed.
  virtual std::uint64_t generation() const = 0;
  // The rooms every other live process holds.
  virtual std::vector<DirectoryRoom> remoteRooms() const = 0;
};

}  // namespace fw::service
