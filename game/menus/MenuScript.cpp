#include "game/menus/MenuScript.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/input/bl_TouchPad.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(MenuScript);

bool escapePressed() { return World::current().system<InputSystem>().getKeyDown("Escape"); }

void MenuScript::onFrame() {
  if (escapePressed()) Show();
}

void MenuScript::Show() {
  if (isShowingM) {
    isShowingM = false;
    Hide();
    bl_TouchPad::Interacable() = true;
  } else {
    isShowingM = true;
    ShowCanvas();
    bl_TouchPad::Interacable() = false;
  }
}

void MenuScript::ShowCanvas() {
  if (MenuSetting) MenuSetting->show();
}

void MenuScript::Hide() {
  if (MenuSetting) MenuSetting->hide();
}

void MenuScript::MainMenuButton() {
  pc = world().findFirst<PickUpController>();
  if (!pc) return;
  pc->Drop();
  pcg = world().findFirst<PickUpControllerGas>();
  if (!pcg) return;
  pcg->Drop();
}

void MenuScript::kemainmenu() {
  if (lsm) lsm->LoadScene("MainMenu");
}

void MenuScript::disconnectlobby() { NetworkingService::of(world()).disconnect(); }

}  // namespace fw
