#include "game/net/CreateRoomMenu.h"

#include "engine/core/World.h"
#include "game/net/NameRules.h"
#include "packages/ads/Ads.h"
#include "packages/loading/LoadingScreen.h"
#include "packages/messaging/Messaging.h"

namespace fw {

FW_REGISTER_TYPE(CreateRoomMenu);

void CreateRoomMenu::OnClick_CreateRoom() {
  NetworkingService& net = NetworkingService::of(world());
  // Without a connection the press does nothing, and the message label keeps its text.
  if (!net.isConnected()) return;
  const std::string name = _roomName ? _roomName->text() : std::string();
  if (!acceptRoomName(name, message.get())) return;
  net.createRoom(name, RoomOptions{.isVisible = !privateroom, .maxPlayers = 0});
}

void CreateRoomMenu::onJoinedRoom() {
  if (const auto* room = NetworkingService::of(world()).currentRoom())
    Messaging::of(world()).logEvent("room_joined", {{"room", room->name}});
  Ads::of(world()).showInterstitial();
  if (SceneObject* loading = loadingkonek.get()) loading->setActive(true);
  loadSceneBehindLoadingScreen(world(), kRoomScene);
}

}  // namespace fw
