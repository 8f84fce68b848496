// Test helper: a client listener that writes every event as one line
// ("joined_room", "disconnected 15", "rpc 100001 PhotosMenyala from 1") and
// keeps the records handed out, so tests compare order and identity.
#pragma once

#include "service/client/ClientListener.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fw::service::testing {

class RecordingListener : public ClientListener {
 public:
  std::vector<std::string> events;
  std::vector<std::vector<RoomRecord>> roomLists;
  std::vector<RemoteCallEvent> calls;
  std::vector<CreationEvent> creations;
  // The pointers themselves are kept, so a test can check that the player who leaves is the same
  // object that entered, and the object stays alive after it has left the room.
  std::vector<PlayerPtr> entered;
  std::vector<PlayerPtr> left;
  // Holds the latest failure only; a later one of any of the three kinds overwrites it.
  int failureCode = 0;
  std::string failureMessage;

  void onConnectedToMaster() override { events.push_back("connected_to_master"); }
  void onJoinedLobby() override { events.push_back("joined_lobby"); }
  void onRoomListUpdate(const std::vector<RoomRecord>& rooms) override {
    roomLists.push_back(rooms);
    events.push_back("room_list");
  }
  void onCreatedRoom() override { events.push_back("created_room"); }
  void onJoinedRoom() override { events.push_back("joined_room"); }
  void onCreateRoomFailed(int code, const std::string& message) override { failed("create_failed", code, message); }
  void onJoinRoomFailed(int code, const std::string& message) override { failed("join_failed", code, message); }
  void onJoinRandomFailed(int code, const std::string& message) override {
    failed("join_random_failed", code, message);
  }
  void onPlayerEntered(const PlayerPtr& player) override {
    entered.push_back(player);
    events.push_back("player_entered " + std::to_string(player->actorNumber()));
  }
  void onPlayerLeft(const PlayerPtr& player) override {
    left.push_back(player);
    events.push_back("player_left " + std::to_string(player->actorNumber()));
  }
  void onMasterClientSwitched(const PlayerPtr& master) override {
    events.push_back("master_switched " + std::to_string(master->actorNumber()));
  }
  void onAnnouncement(const std::string& from, const std::string& text) override {
    events.push_back("announcement " + from + ": " + text);
  }
  void onLeftRoom() override { events.push_back("left_room"); }
  void onDisconnected(DisconnectCause cause) override {
    events.push_back("disconnected " + std::to_string(static_cast<int>(cause)));
  }
  void onRemoteCall(const RemoteCallEvent& call) override {
    calls.push_back(call);
    events.push_back("rpc " + std::to_string(call.viewId) + " " + call.method + " from " +
                     std::to_string(call.sender ? call.sender->actorNumber() : -1));
  }
  void onNetworkedCreate(const CreationEvent& creation) override {
    creations.push_back(creation);
    events.push_back("created " + std::to_string(creation.viewId) + " " + creation.templateName + " owner " +
                     std::to_string(creation.ownerActor));
  }
  void onNetworkedDestroy(const DestructionEvent& destruction) override {
    events.push_back("destroyed " + std::to_string(destruction.viewId));
  }
  void onOwnershipChanged(std::uint32_t viewId, std::int32_t from, std::int32_t to) override {
    events.push_back("ownership " + std::to_string(viewId) + " " + std::to_string(from) + " to " + std::to_string(to));
  }
  void onOwnershipRefused(std::uint32_t viewId, const std::string&) override {
    events.push_back("ownership refused " + std::to_string(viewId));
  }
  void onTransformUpdate(std::uint32_t viewId, const glm::vec3& position, const glm::quat&) override {
    lastTransformView = viewId;
    lastPosition = position;
    ++transforms;
  }

  std::uint32_t lastTransformView = 0;
  glm::vec3 lastPosition{0.0f};
  int transforms = 0;

  // Matches whole lines: "created 5" is not found when the line goes on with a template and an
  // owner. Use matching() for those.
  bool has(const std::string& line) const { return std::find(events.begin(), events.end(), line) != events.end(); }
  int count(const std::string& line) const { return static_cast<int>(std::count(events.begin(), events.end(), line)); }
  // Events with the given prefix, in order.
  std::vector<std::string> matching(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      // Searching backwards from position 0 can match only at the start. The prefix may end inside
      // a number, so "created 10" also finds "created 100 ...".
      if (e.rfind(prefix, 0) == 0) out.push_back(e);
    }
    return out;
  }
  // Players who entered or left, the last failure and the transform fields are kept, so a test
  // that needs those afresh must reset them itself.
  void clear() {
    events.clear();
    roomLists.clear();
    calls.clear();
    creations.clear();
  }

 private:
  // The line carries only the code; the message goes to failureMessage, where a test can look at
  // it without fixing its wording in the event sequence.
  void failed(const char* what, int code, const std::string& message) {
    failureCode = code;
    failureMessage = message;
    events.push_back(std::string(what) + " " + std::to_string(code));
  }
};

}  // namespace fw::service::testing
