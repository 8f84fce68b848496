#include "game/net/PlayerListingsMenu.h"

#include <algorithm>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(PlayerListingsMenu);

void PlayerListingsMenu::onFirstFrame() {
  for (const PlayerPtr& player : NetworkingService::of(world()).playerList()) add(player);
  traceRows();
}

void PlayerListingsMenu::onPlayerEntered(const PlayerPtr& player) {
  add(player);
  traceRows();
}

void PlayerListingsMenu::onPlayerLeft(const PlayerPtr& player) {
  const auto it = std::find_if(_listings.begin(), _listings.end(),
                               [&](const Ref<PlayerListing>& row) { return row && row->Player() == player; });
  if (it == _listings.end()) return;
  world().destroy((*it)->object());
  _listings.erase(it);
  traceRows();
}

void PlayerListingsMenu::add(const PlayerPtr& player) {
  PlayerListing* original = _playerListing.get();
  if (!original || !player) return;
  SceneObject& copy = world().instantiate(original->object(), std::nullopt, std::nullopt, _content.get());
  PlayerListing* row = copy.getComponent<PlayerListing>();
  if (!row) return;
  row->SetPlayerInfo(player);
  _listings.push_back(Ref<PlayerListing>(row));
}

void PlayerListingsMenu::traceRows() {
  if (!world().trace().enabled()) return;
  EventTrace::Fields actors = EventTrace::Fields::array();
  EventTrace::Fields names = EventTrace::Fields::array();
  for (const Ref<PlayerListing>& row : _listings) {
    if (!row || !row->Player()) continue;
    actors.push_back(row->Player()->actorNumber());
    names.push_back(row->Player()->nickName());
  }
  world().trace().emit("player_list", {{"actors", actors}, {"names", names}});
}

}  // namespace fw
