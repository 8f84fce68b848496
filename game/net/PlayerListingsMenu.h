/*
 * The in-room player list, one row per player: on its first frame a copy of
 * the `_playerListing` row under `_content` for each player already in the
 * room (the local one included, in the room's order), then a row at the end
 * for each arrival; a departure takes away the row of that very player
 * record (not of a namesake). Rows are never matched by name.
 *
 *   {"type": "PlayerListingsMenu", "_content": {"object": "Panel/Content"},
 *    "_playerListing": {"object": "Panel/Templates/Row"}}
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/net/PlayerListing.h"
#include "service/engine/ServiceReceiver.h"

namespace fw {

class PlayerListingsMenu : public Component, public ServiceReceiver {
 public:
  Ref<SceneObject> _content;
  Ref<PlayerListing> _playerListing;

  static void describe(TypeBuilder<PlayerListingsMenu>& t) {
    t.field("_content", &PlayerListingsMenu::_content).field("_playerListing", &PlayerListingsMenu::_playerListing);
  }

  void onFirstFrame() override;
  void onPlayerEntered(const PlayerPtr& player) override;
  void onPlayerLeft(const PlayerPtr& player) override;

  // The rows in the order they were made.
  const std::vector<Ref<PlayerListing>>& listings() const { return _listings; }

 private:
  void add(const PlayerPtr& player);
  // A player_list trace line with the rows as they are now.
  void traceRows();

  std::vector<Ref<PlayerListing>> _listings;
};

}  // namespace fw
