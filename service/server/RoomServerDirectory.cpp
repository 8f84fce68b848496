// RoomServer's side of the shared room directory and its relay latency
// figures: kept apart from the relay so each reads on its own.
#include "service/server/RoomServer.h"

#include <algorithm>
#include <random>

namespace fw::service {
namespace {

// Publishing the room list at most this often, however busy the rooms are.
constexpr double kPublishInterval = 0.25;

RoomEntry entryOf(const DirectoryRoom& room, bool removed) {
  return RoomEntry{room.name, room.playerCount, room.maxPlayers, room.open, removed};
}

bool sameEntry(const DirectoryRoom& a, const DirectoryRoom& b) {
  return a.playerCount == b.playerCount && a.maxPlayers == b.maxPlayers && a.open == b.open;
}

}  // namespace

void RoomServer::setDirectory(RoomDirectory* directory) {
  if (directory && !directory_) {
    // Names the server picks come from a sequence of its own; another process
    // starting at the same point would pick the same ones.
    roomSeq_ += std::random_device{}() & 0xffffff;
  }
  directory_ = directory;
  directoryDirty_ = true;
  nextPublish_ = 0;
  directorySeen_ = 0;
  if (!directory_) {
    for (const auto& [name, remote] : remote_) {
      if (remote.listed) lobbyPending_.push_back(entryOf(remote.room, true));
    }
    remote_.clear();
  }
}

bool RoomServer::listedRemotely(const DirectoryRoom& room) const {
  return room.visible && room.open && room.playerCount < room.maxPlayers;
}

const RoomServer::RemoteRoom* RoomServer::remoteRoom(const std::string& name) const {
  const auto it = remote_.find(name);
  return it == remote_.end() ? nullptr : &it->second;
}

void RoomServer::syncDirectory() {
  if (directoryDirty_ && now_ >= nextPublish_) {
    directoryDirty_ = false;
    nextPublish_ = now_ + kPublishInterval;
    std::vector<DirectoryRoom> rooms;
    rooms.reserve(roomOrder_.size());
    for (const Room* room : roomOrder_) {
      rooms.push_back({room->name, static_cast<std::uint8_t>(room->members.size()), room->maxPlayers, room->open,
                       room->visible, {}});
    }
    directory_->publish(std::move(rooms));
  }
  const std::uint64_t generation = directory_->generation();
  if (generation == directorySeen_) return;
  directorySeen_ = generation;

  // The lobby hears what changed: rooms that came, changed or went.
  std::unordered_map<std::string, RemoteRoom> next;
  for (DirectoryRoom& room : directory_->remoteRooms()) {
    if (rooms_.count(room.name) || next.count(room.name)) continue;  // this process's own wins, then the first
    RemoteRoom fresh{std::move(room), false};
    fresh.listed = listedRemotely(fresh.room);
    const RemoteRoom* before = remoteRoom(fresh.room.name);
    const bool wasListed = before && before->listed;
    if (fresh.listed && !(wasListed && sameEntry(before->room, fresh.room)))
      lobbyPending_.push_back(entryOf(fresh.room, false));
    else if (!fresh.listed && wasListed)
      lobbyPending_.push_back(entryOf(fresh.room, true));
    std::string name = fresh.room.name;
    next.emplace(std::move(name), std::move(fresh));
  }
  for (const auto& [name, remote] : remote_) {
    if (remote.listed && !next.count(name) && !rooms_.count(name)) lobbyPending_.push_back(entryOf(remote.room, true));
  }
  remote_ = std::move(next);
}

std::vector<RoomEntry> RoomServer::remoteListEntries() const {
  std::vector<RoomEntry> entries;
  for (const auto& [name, remote] : remote_) {
    if (remote.listed) entries.push_back(entryOf(remote.room, false));
  }
  return entries;
}

void RoomServer::recordRelayLatency(double seconds, std::uint64_t messages) {
  const auto bucket = static_cast<std::size_t>(
      std::lower_bound(kRelayLatencyBounds.begin(), kRelayLatencyBounds.end(), seconds) - kRelayLatencyBounds.begin());
  stats_.relayLatency[bucket] += messages;
  stats_.relayLatencySum += seconds * static_cast<double>(messages);
}

}  // namespace fw::service
