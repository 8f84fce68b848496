/*
 * The "Disconnect" and "KickPlayer" scenes' panel: on its first frame it
 * says in words why the connection ended (when `cause` is set and the
 * disconnect recovery recorded a cause), and `BackToMenu` (its button)
 * leaves whatever is left of the connection and loads "MainMenu".
 *
 *   {"type": "DisconnectNotice", "cause": {"object": "Canvas/Panel/Cause"}}
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"
#include "service/engine/NetworkingService.h"

namespace fw {

class DisconnectNotice : public Component {
 public:
  Ref<Text> cause;

  static void describe(TypeBuilder<DisconnectNotice>& t) {
    t.field("cause", &DisconnectNotice::cause).handler("BackToMenu", &DisconnectNotice::BackToMenu);
  }

  void onFirstFrame() override;
  void BackToMenu();

  // What a player is told for each way a connection ends.
  static std::string words(DisconnectCause cause);
};

}  // namespace fw
