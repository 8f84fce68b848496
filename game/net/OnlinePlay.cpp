#include "game/net/OnlinePlay.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Content.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/net/RoomJoiner.h"
#include "service/engine/ServiceTypes.h"

namespace fw {

namespace {

const bool declaredJoin =
    LaunchOptions::declare({"join", "ROOM", "play online: join room ROOM, or create it, on the room server"});
const bool declaredNick = LaunchOptions::declare({"nick", "NAME", "the nick name others see online (with --join)"});

// As the lobby's name panel does: a blank name is "Player", anything else is
// used as typed.
std::string nickNameFrom(const std::string& typed) {
  // all_of is true for an empty range, so an empty name counts as blank too. The cast is needed
  // because isspace is undefined for negative char values.
  const bool blank =
      std::all_of(typed.begin(), typed.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); });
  return blank ? "Player" : typed;
}

}  // namespace

bool onlineRequested(const World& world) {
  (void)declaredJoin;
  (void)declaredNick;
  return world.options().launch.count("join") != 0;
}

std::string onlineDefaultScene(World& world) { return world.content().hasScene("Kota") ? "Kota" : "SampleScene"; }

std::string startOnlinePlay(World& world, const std::string& scene) {
  const auto& launch = world.options().launch;
  // at() throws when the option is absent, so onlineRequested must have returned true before this
  // runs.
  const std::string room = launch.at("join");
  if (!isValidRoomName(room)) {
    return "--join needs a room name of 1 to " + std::to_string(kMaxRoomNameBytes) +
           " bytes of text without control characters";
  }
  if (launch.count("offline")) return "--join plays online; it cannot be combined with --offline";
  if (const auto it = launch.find("nick"); it != launch.end() && it->second.size() > kMaxNickNameBytes) {
    return "--nick takes at most " + std::to_string(kMaxNickNameBytes) + " bytes";
  }
  try {
    world.content().scene(scene);  // a broken scene fails now, not after joining
  } catch (const ContentError& e) {
    return "cannot load scene \"" + scene + "\": " + e.what();
  }
  // Without --nick, the name the lobby would offer: the last one confirmed.
  const auto nick = launch.find("nick");
  const std::string name = nickNameFrom(nick != launch.end() ? nick->second : world.settings().getString("PlayerName"));

  SceneObject& holder = world.createObject("RoomJoiner");
  // The joiner itself requests the scene load, and must outlast it to notice a lost connection and
  // keep the failure text for onlineFailure.
  world.keepAcrossSceneLoads(holder);
  holder.addComponent<RoomJoiner>().start(room, name, scene);
  return {};
}

std::string onlineFailure(World& world) {
  const RoomJoiner* joiner = world.findFirst<RoomJoiner>();
  if (!joiner) return {};
  if (joiner->failed()) return joiner->failure();
  // A run that stops while still connecting, joining or creating has recorded no failure, yet it
  // never reached the room.
  if (joiner->phase() != RoomJoiner::Phase::InRoom && joiner->phase() != RoomJoiner::Phase::Left) {
    return "the run ended before room \"" + joiner->room() + "\" was joined";
  }
  return {};
}

}  // namespace fw
