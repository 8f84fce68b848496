#include "game/net/RoomChat.h"

#include <algorithm>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/ui/Gui.h"
#include "engine/ui/TouchKeyboard.h"
#include "engine/ui/Utf8.h"
#include "game/input/bl_MobileInput.h"
#include "game/net/RecoverFromUnexpectedDisconnectSample.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(RoomChat);

namespace {

bool blank(const std::string& line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' '; });
}

void switchObject(Ref<SceneObject>& slot, World& world, const char* name, bool on) {
  slot = Ref<SceneObject>(world.findByName(name));
  if (SceneObject* o = slot.get()) o->setActive(on);
}

}  // namespace

void RoomChat::onFirstFrame() {
  view = Ref<NetworkingView>(object().getComponent<NetworkingView>());
  if (view && view->isMine()) isChatting = false;
  const bool online = !NetworkingService::of(world()).offlineMode();
  switchObject(chatobject, world(), "Chat", online);
  switchObject(playerlistobject, world(), "PlayerList", online);
  diskonekscript =
      Ref<RecoverFromUnexpectedDisconnectSample>(object().getComponent<RecoverFromUnexpectedDisconnectSample>());
  if (RecoverFromUnexpectedDisconnectSample* recovery = diskonekscript.get()) recovery->setEnabled(online);
}

void RoomChat::onFrame() {
  // Polled also while typing, so a press then is used up and does nothing.
  if (bl_MobileInput::GetButtonDown("chatType") && !isChatting) {
    isChatting = true;
    chatInput.clear();
  }
  const float dt = static_cast<float>(world().time().deltaTime());
  for (ChatMessage& line : chatMessages)
    if (line.timer > 0) line.timer -= dt;
}

void RoomChat::onGui() {
  guiStyle.normal.textColor = Color::white();
  guiStyle.fontSize = 25;
  const Vec2 screen = Gui::screenSize();
  Gui::setMatrix(glm::scale(Mat4(1), Vec3(screen.x / DesignWidth, screen.y / DesignHeight, 1)));

  if (isChatting) {
    // A hardware keyboard's Return sends too: while the field has the keys,
    // the desktop bindings (Return -> "enterchat") are off so typing cannot
    // press buttons.
    GuiEvent& event = Gui::currentEvent();
    const bool returnKey =
        event.type == GuiEventType::KeyDown && event.key == UiKey::Return && Gui::nameOfFocusedControl() == "ChatField";
    const bool released = bl_MobileInput::GetButtonUp("enterchat");
    if (released || returnKey) {
      if (returnKey) event.use();
      isChatting = false;
      if (!blank(chatInput)) send(chatInput);
      chatInput.clear();
    }
    Gui::setNextControlName("ChatField");
    Gui::label({5, 130, 200, 25}, "Say:", guiStyle);
    GuiStyle& box = Gui::skin().box;
    box.alignment = TextAnchor::MiddleLeft;
    box.fontSize = 25;
    box.normal.textColor = Color::white();
    chatInput = Gui::textField({60, 130, 400, 40}, chatInput, kMaxLineLength, box);
    // Once typing has ended the field lets the keyboard go; kept focused, it
    // would hold the keys (and keep the desktop bindings off) for good.
    Gui::focusControl(isChatting ? "ChatField" : "");
  }

  for (size_t i = 0; i < chatMessages.size(); ++i) {
    const ChatMessage& line = chatMessages[i];
    if (line.timer <= 0 && !isChatting) continue;
    Gui::label({5, 100 - 25.0f * float(i), 500, 25}, lineText(line), guiStyle);
  }
}

void RoomChat::send(const std::string& line) {
  NetworkingView* v = view.get();
  if (!v) return;
  v->rpc("SendChat", NetworkingService::of(world()).localPlayer(), line);
}

void RoomChat::SendChat(ActorArg /*claimedSender*/, std::string message) {
  const PlayerPtr& sender = NetworkingService::of(world()).callSender();
  ChatMessage line;
  line.sender = sender ? sender->nickName() : std::string();
  line.message = utf8::prefix(utf8::sanitizeTyped(message), kMaxLineLength);
  line.timer = kLineSeconds;
  if (world().trace().enabled()) {
    world().trace().emit(
        "chat_line", {{"sender", sender ? sender->actorNumber() : 0}, {"name", line.sender}, {"text", line.message}});
  }
  chatMessages.insert(chatMessages.begin(), std::move(line));
  if (chatMessages.size() > kMaxLines) chatMessages.pop_back();
}

void RoomChat::showkeyboard() { TouchKeyboard::open("", KeyboardType::Default, false, false, true); }

std::string RoomChat::lineText(const ChatMessage& line) {
  return line.sender.empty() ? line.message : line.sender + ": " + line.message;
}

}  // namespace fw
