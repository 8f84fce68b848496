/*
 * Takes the game online into one named room without the lobby screens, for
 * `fireworks --join ROOM`: connect with the stored service settings (or the
 * --server given), join the lobby, set the nick name, join the room or create
 * it when there is none, and load the game scene behind the loading screen
 * once the room is joined, as a join from the lobby does.
 *
 *   RoomJoiner& joiner = world.createObject("RoomJoiner").addComponent<RoomJoiner>();
 *   joiner.start("Evening", "Player", "SampleScene");
 *   ... each frame: joiner.failed() ends the program with joiner.failure() ...
 *
 * It lives on an object kept across scene loads and keeps listening once in
 * the room: a lost connection or leaving the room ends online play with a
 * failure, since nothing is left to play in.
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class RoomJoiner : public Component, public ServiceReceiver {
 public:
  // Left: the player left the room on purpose (through the settings menu).
  enum class Phase { Idle, Connecting, Lobby, Joining, Creating, InRoom, Left, Failed };

  // Switches offline mode off and starts connecting; the rest follows on
  // service events.
  void start(std::string room, std::string nickName, std::string scene);

  Phase phase() const { return phase_; }
  bool failed() const { return phase_ == Phase::Failed; }
  // Why online play failed, in words; empty until it has.
  const std::string& failure() const { return failure_; }
  const std::string& room() const { return room_; }

  void onConnectedToMaster() override;
  void onJoinedLobby() override;
  void onJoinedRoom() override;
  void onJoinRoomFailed(int code, const std::string& message) override;
  void onCreateRoomFailed(int code, const std::string& message) override;
  void onLeftRoom() override;
  void onDisconnected(service::DisconnectCause cause) override;

 private:
  void fail(std::string why);
  std::string serverName() const;

  // Another player may create or empty the room between our join and our
  // create; a few rounds settle that, more mean something else is wrong.
  static constexpr int kMaxRounds = 4;
  // The loading screen's overlay template, as the main menu's is.
  static constexpr const char* kLoadingOverlay = "LoadingScreen";

  std::string room_;
  std::string nickName_;
  std::string scene_;
  Phase phase_ = Phase::Idle;
  int rounds_ = 0;
  std::string failure_;
};

}  // namespace fw
