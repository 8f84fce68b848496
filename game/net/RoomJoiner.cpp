#include "game/net/RoomJoiner.h"

#include "engine/core/World.h"
#include "packages/loading/LoadingScreen.h"
#include "packages/messaging/Messaging.h"

namespace fw {

FW_REGISTER_TYPE(RoomJoiner);

void RoomJoiner::start(std::string room, std::string nickName, std::string scene) {
  room_ = std::move(room);
  nickName_ = std::move(nickName);
  scene_ = std::move(scene);
  rounds_ = 0;
  failure_.clear();
  phase_ = Phase::Connecting;
  NetworkingService& net = NetworkingService::of(world());
  net.setOfflineMode(false);
  // A refused connect reports itself through onDisconnected.
  net.connectUsingSettings();
}

void RoomJoiner::onConnectedToMaster() {
  // After a deliberate leave the phase is Left, so a new connection made from the menu does not
  // pull the player back into this room.
  if (phase_ != Phase::Connecting) return;
  phase_ = Phase::Lobby;
  NetworkingService::of(world()).joinLobby();
}

void RoomJoiner::onJoinedLobby() {
  if (phase_ != Phase::Lobby) return;
  NetworkingService& net = NetworkingService::of(world());
  net.setNickName(nickName_);
  // Set before the request, because the join callbacks ignore answers that find another phase.
  phase_ = Phase::Joining;
  ++rounds_;
  if (!net.joinRoom(room_)) fail("cannot join room \"" + room_ + "\": the room service refused the request");
}

void RoomJoiner::onJoinRoomFailed(int code, const std::string& message) {
  if (phase_ != Phase::Joining) return;
  // Only a missing room leads on to creating one. rounds_ counts joins, not creates: with
  // kMaxRounds at 4, a fourth join that finds no room fails here, after at most three creates.
  if (code != static_cast<int>(FailureCode::RoomNotFound) || rounds_ >= kMaxRounds) {
    fail("cannot join room \"" + room_ + "\": " + message);
    return;
  }
  phase_ = Phase::Creating;
  if (!NetworkingService::of(world()).createRoom(room_))
    fail("cannot create room \"" + room_ + "\": the room service refused the request");
}

void RoomJoiner::onCreateRoomFailed(int code, const std::string& message) {
  if (phase_ != Phase::Creating) return;
  // Someone else made it first: join theirs.
  if (code != static_cast<int>(FailureCode::RoomNameTaken) || rounds_ >= kMaxRounds) {
    fail("cannot create room \"" + room_ + "\": " + message);
    return;
  }
  phase_ = Phase::Joining;
  ++rounds_;
  if (!NetworkingService::of(world()).joinRoom(room_))
    fail("cannot join room \"" + room_ + "\": the room service refused the request");
}

void RoomJoiner::onJoinedRoom() {
  if (phase_ != Phase::Joining && phase_ != Phase::Creating) return;
  phase_ = Phase::InRoom;
  NetworkingService& net = NetworkingService::of(world());
  const PlayerPtr& me = net.localPlayer();
  world().log().info("online: joined room \"" + room_ + "\" on " + serverName() + " as actor " +
                     std::to_string(me ? me->actorNumber() : 0) + " \"" + net.nickName() + "\"");
  Messaging::of(world()).logEvent("room_joined", {{"room", room_}});
  // Behind the loading screen, as a join from the lobby is; a game started
  // with --join has no scene that holds one yet.
  if (world().findFirst<LoadingScreen>())
    loadSceneBehindLoadingScreen(world(), scene_);
  else
    loadSceneBehindOverlay(world(), scene_, kLoadingOverlay);
}

void RoomJoiner::onLeftRoom() {
  // When the connection is gone too, the phase stays InRoom, which onDisconnected needs to tell a
  // deliberate leave from a loss.
  if (phase_ != Phase::InRoom) return;
  // When the connection ended, onDisconnected follows at once with the reason.
  if (!NetworkingService::of(world()).isConnected()) return;
  fail("left room \"" + room_ + "\"");
}

void RoomJoiner::onDisconnected(service::DisconnectCause cause) {
  // A disconnect that follows a failure must not replace the first recorded reason.
  if (phase_ == Phase::Idle || phase_ == Phase::Left || phase_ == Phase::Failed) return;
  std::string reason = NetworkingService::of(world()).lastDisconnectReason();
  if (reason.empty()) reason = "disconnected";
  reason += " (" + std::string(service::disconnectCauseName(cause)) + ")";
  // The same cause before the room was joined is still a failure, reported below as a room that
  // cannot be reached.
  if (phase_ == Phase::InRoom && cause == service::DisconnectCause::DisconnectByClientLogic) {
    // The player left on purpose (the settings menu): play goes on in the menu.
    phase_ = Phase::Left;
    world().log().info("online: left room \"" + room_ + "\"");
    return;
  }
  if (phase_ == Phase::InRoom) {
    fail("lost the connection to room \"" + room_ + "\" on " + serverName() + ": " + reason);
  } else {
    fail("cannot reach room \"" + room_ + "\" on " + serverName() + ": " + reason);
  }
}

void RoomJoiner::fail(std::string why) {
  phase_ = Phase::Failed;
  failure_ = std::move(why);
  world().requestQuit();
}

std::string RoomJoiner::serverName() const {
  const auto& launch = world().options().launch;
  // A server given at launch is named as typed; otherwise the region is named, with "default"
  // standing in for an empty one.
  if (const auto it = launch.find("server"); it != launch.end()) return it->second;
  NetworkingService& net = NetworkingService::of(world());
  const std::string& region = net.currentRegion();
  return "region \"" + (region.empty() ? std::string("default") : region) + "\"";
}

}  // namespace fw
