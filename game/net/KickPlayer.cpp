#include "game/net/KickPlayer.h"

#include "engine/core/World.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(KickPlayer);

void KickPlayer::onFirstFrame() {
  if (NetworkingService::of(world()).isMasterClient()) return;
  if (SceneObject* part = hidekick.get()) part->setActive(false);
}

void KickPlayer::OnClick_CallKick() {
  Kick(nicknameInputField.get());
  world().log().info("Kick Button Clicked");
}

void KickPlayer::Kick(Text* label) {
  if (!label) return;
  Kick(label->text());
}

void KickPlayer::Kick(const std::string& nickname) {
  if (nickname.empty()) return;
  NetworkingService& net = NetworkingService::of(world());
  const PlayerPtr& me = net.localPlayer();
  for (const PlayerPtr& player : net.playerList()) {
    if (!player || player == me || player->nickName() != nickname) continue;
    world().log().info("Kicking " + player->toString());
    KickingPlayer(player);
    return;
  }
}

void KickPlayer::KickingPlayer(const PlayerPtr& player) {
  NetworkingService& net = NetworkingService::of(world());
  if (!net.isMasterClient()) return;
  world().log().info("Closing connection for " + player->nickName());
  net.closeConnection(player);
}

}  // namespace fw
