/*
 * The room's chat: short lines every player in the room sees, drawn with the
 * immediate-mode GUI in a DesignWidth x DesignHeight space scaled to the
 * screen. "chatType" starts typing (a "Say:" field, focused, up to 60
 * characters); releasing "enterchat" (or Return on a keyboard, whose binding
 * to it is off while the field has the keys) sends the line to everyone
 * through the remote call "SendChat" (a blank line is not sent). Each line is drawn for
 * 15 s after it arrived, and all of them while typing; the eight newest are
 * kept.
 *
 * The name before a line is the sender the server stamped on the call, as
 * this peer knows that player; the player record in the call's arguments is
 * kept on the wire but never believed. A line whose sender left before it
 * arrived is shown without a name. Lines from peers are outside input: they
 * are cut to 60 characters, lose their control characters and are drawn
 * literally (no rich-text tags).
 *
 * On its first frame the chat switches the online-only controls: the objects
 * named "Chat" and "PlayerList" and the disconnect recovery on its own object
 * are on online and off offline. One per room scene, on an object with a
 * networking view:
 *
 *   {"components": [{"type": "NetworkingView", "viewId": 3}, {"type": "RoomChat"},
 *                   {"type": "RecoverFromUnexpectedDisconnectSample", "enabled": false}]}
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/RemoteValue.h"
#include "engine/ui/GuiStyle.h"

namespace fw {

class NetworkingView;
class RecoverFromUnexpectedDisconnectSample;

// One received line.
struct ChatMessage {
  std::string sender;  // empty: the sender was gone when it arrived
  std::string message;
  float timer = 0;  // seconds left to be drawn while not typing
};

class RoomChat : public Component {
 public:
  static constexpr int kMaxLineLength = 60;  // characters
  static constexpr size_t kMaxLines = 8;
  static constexpr float kLineSeconds = 15;

  Ref<SceneObject> chatobject;
  Ref<SceneObject> playerlistobject;
  Ref<RecoverFromUnexpectedDisconnectSample> diskonekscript;
  GuiStyle guiStyle;
  float DesignWidth = 1280;
  float DesignHeight = 720;
  Ref<NetworkingView> view;
  bool isChatting = false;
  std::string chatInput;
  std::vector<ChatMessage> chatMessages;  // newest first

  static void describe(TypeBuilder<RoomChat>& t) {
    t.field("DesignWidth", &RoomChat::DesignWidth)
        .field("DesignHeight", &RoomChat::DesignHeight)
        .remoteCall("SendChat", &RoomChat::SendChat)
        .fromAnyPlayer()
        .handler("showkeyboard", &RoomChat::showkeyboard);
  }

  void onFirstFrame() override;
  void onFrame() override;
  void onGui() override;

  // The call's own sender names the line; `claimedSender` is what the
  // sending peer put in the arguments and is not used.
  void SendChat(ActorArg claimedSender, std::string message);
  void showkeyboard();

  // "sender: message", or the message alone when the sender is unknown.
  static std::string lineText(const ChatMessage& line);

 private:
  void send(const std::string& line);
};

}  // namespace fw
