/*
 * Bound to an on-screen control: opens the touch keyboard for the room chat.
 * What is typed reaches the chat's focused field; nothing is read here.
 *
 *   "onClick": [{"object": "GameHud/Chat/Keyboard", "component": "chatsystem", "method": "showkeyboard"}]
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class RoomChat;

class chatsystem : public Component {
 public:
  static void describe(TypeBuilder<chatsystem>& t) { t.handler("showkeyboard", &chatsystem::showkeyboard); }

  void showkeyboard();

 private:
  Ref<RoomChat> chat_;
};

}  // namespace fw
