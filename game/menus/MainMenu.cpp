#include "game/menus/MainMenu.h"

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/render/WebAddress.h"
#include "game/menus/GameLinks.h"
#include "packages/ads/Ads.h"
#include "packages/loading/LoadingScreen.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(MainMenu);

void MainMenu::offlinemodetrue() {
  NetworkingService& net = NetworkingService::of(world());
  net.setOfflineMode(true);
  // Comes after the switch, so the room is asked for in offline mode.
  net.createRoom("");
}

void MainMenu::offlinedesa() { loadGameScene("SampleScene"); }

void MainMenu::offlinekota() { loadGameScene("Kota"); }

void MainMenu::loadGameScene(const std::string& name) {
  loadSceneBehindLoadingScreen(world(), name);
}

void MainMenu::detikaniklan() { startRoutine(panggiliklannya()); }

Routine MainMenu::panggiliklannya() {
  co_await waitSeconds(sec);
  Ads::of(world()).showInterstitial();
}

void MainMenu::Quit() { world().requestQuit(); }

void MainMenu::OpenURL() {
  const auto links = world().content().resource<GameLinks>("GameLinks");
  // Looked up on each press; without the resource the press only logs a warning and opens nothing.
  if (!links) {
    world().log().warning("no channel link: the resource \"GameLinks\" is missing");
    return;
  }
  openWebAddress(world(), links->channelUrl);
}

}  // namespace fw
