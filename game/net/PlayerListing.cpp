#include "game/net/PlayerListing.h"

namespace fw {

FW_REGISTER_TYPE(PlayerListing);

void PlayerListing::SetPlayerInfo(const PlayerPtr& player) {
  player_ = player;
  if (Text* label = _text.get()) {
    label->richText = false;
    label->setText(player ? player->nickName() : std::string());
  }
}

}  // namespace fw
