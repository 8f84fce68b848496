/*
 * One row of the in-room player list: the player record it stands for and a
 * label with that player's nick name as it was when the row was made, shown
 * literally. PlayerListingsMenu makes the rows.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "service/engine/ServiceTypes.h"

namespace fw {

class PlayerListing : public Component {
 public:
  Ref<Text> _text;

  static void describe(TypeBuilder<PlayerListing>& t) { t.field("_text", &PlayerListing::_text); }

  void SetPlayerInfo(const PlayerPtr& player);
  const PlayerPtr& Player() const { return player_; }

 private:
  PlayerPtr player_;
};

}  // namespace fw
