/*
 * The in-game settings menu: the escape key (the device's back button)
 * toggles it while this component is enabled; showing it turns the look pad
 * off, hiding it turns the pad back on. Its buttons drop what the player
 * holds (`MainMenuButton`: the firecracker and the lighter in this player's
 * hand, on every peer), go back to "MainMenu" through the loading screen
 * (`kemainmenu`) and disconnect (`disconnectlobby`).
 *
 *   {"type": "MenuScript", "MenuSetting": {"object": "Panels/Settings"},
 *    "lsm": {"object": "Panels/Loading", "component": "LoadingScreen"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "game/fireworks/PickUpController.h"
#include "game/fireworks/PickUpControllerGas.h"
#include "packages/loading/LoadingScreen.h"

namespace fw {

class MenuScript : public Component {
 public:
  Ref<CanvasGroup> MenuSetting;
  bool isShowingM = false;
  Ref<PickUpController> pc;
  Ref<PickUpControllerGas> pcg;
  Ref<LoadingScreen> lsm;

  static void describe(TypeBuilder<MenuScript>& t) {
    t.field("MenuSetting", &MenuScript::MenuSetting)
        .field("isShowingM", &MenuScript::isShowingM)
        .field("pc", &MenuScript::pc)
        .field("pcg", &MenuScript::pcg)
        .field("lsm", &MenuScript::lsm)
        .handler("Show", &MenuScript::Show)
        .handler("ShowCanvas", &MenuScript::ShowCanvas)
        .handler("Hide", &MenuScript::Hide)
        .handler("MainMenuButton", &MenuScript::MainMenuButton)
        .handler("kemainmenu", &MenuScript::kemainmenu)
        .handler("disconnectlobby", &MenuScript::disconnectlobby);
  }

  void onFrame() override;

  void Show();
  void ShowCanvas();
  void Hide();
  void MainMenuButton();
  void kemainmenu();
  void disconnectlobby();
};

// The escape key or the device's back button went down this frame.
bool escapePressed();

}  // namespace fw
