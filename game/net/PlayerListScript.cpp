#include "game/net/PlayerListScript.h"

#include "game/input/bl_MobileInput.h"
#include "game/input/bl_TouchPad.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(PlayerListScript);

void PlayerListScript::onFirstFrame() { view = Ref<NetworkingView>(object().getComponent<NetworkingView>()); }

void PlayerListScript::onFrame() {
  NetworkingView* v = view.get();
  if (!v || !v->isMine()) return;
  if (bl_MobileInput::GetButtonDown("PlayerList")) ShowPlayerList();
}

void PlayerListScript::onDestroy() {
  if (isShowingPlayerList) bl_TouchPad::Interacable() = true;
}

void PlayerListScript::ShowPlayerList() {
  isShowingPlayerList = !isShowingPlayerList;
  if (isShowingPlayerList) {
    ShowCanvasPlayerList();
  } else {
    HidePlayerList();
  }
  bl_TouchPad::Interacable() = !isShowingPlayerList;
}

void PlayerListScript::ShowCanvasPlayerList() {
  if (CanvasGroup* panel = MenuSettingPlayerList.get()) panel->show();
}

void PlayerListScript::HidePlayerList() {
  if (CanvasGroup* panel = MenuSettingPlayerList.get()) panel->hide();
}

}  // namespace fw
