/*
 * The lobby's join panel: `JoinRoomButton` joins the room named by
 * `_roomNamejoin`'s text (private rooms too, by their exact name);
 * `JoinRandomRoom` joins some open room, or creates one when there is none.
 * A refusal shows ConnectToServer's failure panel.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Text.h"

namespace fw {

class JoinRoom : public Component {
 public:
  Ref<Text> _roomNamejoin;
  // Optional: why a typed name was refused.
  Ref<Text> message;

  static void describe(TypeBuilder<JoinRoom>& t) {
    t.field("_roomNamejoin", &JoinRoom::_roomNamejoin)
        .field("message", &JoinRoom::message)
        .handler("JoinRoomButton", &JoinRoom::JoinRoomButton)
        .handler("JoinRandomRoom", &JoinRoom::JoinRandomRoom);
  }

  void JoinRoomButton();
  void JoinRandomRoom();
};

}  // namespace fw
