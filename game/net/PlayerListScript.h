/*
 * On the player: the player-list panel, shown and hidden by the named button
 * "PlayerList" on the copy this peer owns (other copies never poll it, so the
 * press is left for the owner's copy). While the panel is shown the touch
 * look pad is switched off, so dragging over the list does not turn the view.
 *
 *   {"type": "PlayerListScript", "MenuSettingPlayerList": {"object": "Player/Panels/PlayerListPanel"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"

namespace fw {

class NetworkingView;

class PlayerListScript : public Component {
 public:
  Ref<CanvasGroup> MenuSettingPlayerList;
  bool isShowingPlayerList = false;
  Ref<NetworkingView> view;

  static void describe(TypeBuilder<PlayerListScript>& t) {
    t.field("MenuSettingPlayerList", &PlayerListScript::MenuSettingPlayerList);
  }

  void onFirstFrame() override;
  void onFrame() override;
  // A player that goes with its list shown gives the look pad back.
  void onDestroy() override;

  // Toggles the panel and the look pad with it.
  void ShowPlayerList();
  // The panel alone: neither the flag nor the look pad change.
  void ShowCanvasPlayerList();
  void HidePlayerList();
};

}  // namespace fw
