/*
 * Opens and closes the shop canvas and keeps the settings menu's escape handling and the look pad
 * in step with it: both are off while the canvas is shown and on again afterwards. Show toggles on
 * isShowing, while the escape key closes whatever that flag says.
 */
#include "game/menus/IsShowing.h"

#include "engine/core/World.h"
#include "game/input/bl_TouchPad.h"

namespace fw {

FW_REGISTER_TYPE(IsShowing);

EnaDisCanScript* IsShowing::findSwitch() {
  // Searched anew on each call, so the stored reference follows the current scene; callers must
  // test the result for null.
  EnaScript = world().findFirst<EnaDisCanScript>();
  return EnaScript.get();
}

void IsShowing::onFrame() {
  if (!escapePressed()) return;
  Hide();
  isShowing = false;
  if (EnaDisCanScript* s = findSwitch()) s->MScriptNyala();
  bl_TouchPad::Interacable() = true;
}

void IsShowing::Show() {
  if (isShowing) {
    isShowing = false;
    Hide();
    bl_TouchPad::Interacable() = true;
    if (shopui) shopui->setEnabled(false);
  } else {
    isShowing = true;
    ShowCanvas();
    bl_TouchPad::Interacable() = false;
    if (shopui) shopui->setEnabled(true);
  }
}

void IsShowing::ShowCanvas() {
  if (ShopSetting) ShopSetting->show();
  if (EnaDisCanScript* s = findSwitch()) s->SScriptNyala();
}

// Leaves isShowing and the look pad alone; onFrame and Show set those themselves.
void IsShowing::Hide() {
  if (ShopSetting) ShopSetting->hide();
  if (EnaDisCanScript* s = findSwitch()) s->MScriptNyala();
}

void IsShowing::interact() { bl_TouchPad::Interacable() = true; }

void IsShowing::nointeract() { bl_TouchPad::Interacable() = false; }

}  // namespace fw
