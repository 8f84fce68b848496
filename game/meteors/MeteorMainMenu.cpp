#include "game/meteors/MeteorMainMenu.h"

#include "engine/core/World.h"
#include "game/meteors/MeteorShow.h"
#include "service/engine/NetworkingService.h"

namespace fw {

void MeteorMainMenu::describe(TypeBuilder<MeteorMainMenu>& t) {
  t.field("Spawnpoint", &MeteorMainMenu::Spawnpoint)
      .field("meteormeledak", &MeteorMainMenu::meteormeledak)
      .field("objek", &MeteorMainMenu::objek)
      .field("audiometeormeledak", &MeteorMainMenu::audiometeormeledak)
      .field("lubangawan", &MeteorMainMenu::lubangawan);
}
FW_REGISTER_TYPE(MeteorMainMenu);

void MeteorMainMenu::onFirstFrame() {
  if (alreadylubangmenyala) return;
  connectingAtStart_ = NetworkingService::of(world()).isConnecting();
  connectedMeanwhile_ = false;
  openSky(world(), lubangawan);
  alreadylubangmenyala = true;
  startRoutine(meteorhancur());
}

Routine MeteorMainMenu::meteorhancur() {
  co_await waitSeconds(kMeteorFall);
  burstMeteor(*this, objek, Spawnpoint, meteormeledak, audiometeormeledak);
  if (playerWentOnline()) co_return;
  NetworkingService& net = NetworkingService::of(world());
  net.disconnect();
  net.setOfflineMode(false);
}

bool MeteorMainMenu::playerWentOnline() const {
  const NetworkingService& net = NetworkingService::of(world());
  if (net.offlineMode()) return false;
  return (connectedMeanwhile_ && net.isConnected()) || (net.isConnecting() && !connectingAtStart_);
}

}  // namespace fw
