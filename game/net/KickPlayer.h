/*
 * The kick panel: the room's host removes another player by typing that
 * player's nick name (exact, case-sensitive, untrimmed) and pressing the
 * button bound to OnClick_CallKick. The first such player in the room's
 * order is removed, never the local player, and at most one per press. The
 * service makes that player's client leave the room; the others see the
 * departure. `hidekick` (the host-only part) is hidden on the first frame
 * for a client that is not the host then; the request itself is sent only
 * while this client is the host.
 *
 *   {"type": "KickPlayer", "nicknameInputField": {"object": "Panel/Kick/Nick/Text"},
 *    "hidekick": {"object": "Panel/Kick"}}
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "service/engine/ServiceTypes.h"

namespace fw {

class KickPlayer : public Component {
 public:
  Ref<Text> nicknameInputField;
  Ref<SceneObject> hidekick;

  static void describe(TypeBuilder<KickPlayer>& t) {
    t.field("nicknameInputField", &KickPlayer::nicknameInputField)
        .field("hidekick", &KickPlayer::hidekick)
        .handler("OnClick_CallKick", &KickPlayer::OnClick_CallKick);
  }

  void onFirstFrame() override;

  void OnClick_CallKick();
  void Kick(Text* label);
  void Kick(const std::string& nickname);
  void KickingPlayer(const PlayerPtr& player);
};

}  // namespace fw
