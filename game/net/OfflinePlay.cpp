/*
 * Registers the offline option during static initialization, so that its presence at launch can
 * later select local play.
 */
#include "game/net/OfflinePlay.h"

#include "engine/core/LaunchOptions.h"
#include "engine/core/World.h"
#include "service/engine/NetworkingService.h"

namespace fw {

namespace {
const bool declared = LaunchOptions::declare({"offline", "", "play alone: offline mode and a local room"});
}  // namespace

bool offlineRequested(const World& world) {
  (void)declared;
  return world.options().launch.count("offline") != 0;
}

void startOfflineRoom(World& world) {
  NetworkingService& net = NetworkingService::of(world);
  // Offline mode goes on before createRoom, so the room is made locally.
  net.setOfflineMode(true);
  net.createRoom("Offline");
}

}  // namespace fw
