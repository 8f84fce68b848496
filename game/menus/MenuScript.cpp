#include "game/menus/MenuScript.h"

#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/input/bl_TouchPad.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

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

namespace {

// The item in this player's hand; the scene holds many, and the first of
// them is usually one lying on the ground.
template <class T>
T* heldItem(World& world) {
  for (T* item : world.findAll<T>()) {
    if (item->equipped && item->view && item->view->isMine()) return item;
  }
  return nullptr;
}

// As a remote call it drops here at once and on every peer, so nobody keeps
// seeing the item in the hand of a player who has left.
template <class T>
void dropEverywhere(T& item) {
  if (NetworkingService::of(item.world()).inRoom()) {
    item.view->rpc("Drop");
  } else {
    item.Drop();
  }
}

}  // namespace

void MenuScript::MainMenuButton() {
  pc = heldItem<PickUpController>(world());
  if (pc) dropEverywhere(*pc);
  pcg = heldItem<PickUpControllerGas>(world());
  if (pcg) dropEverywhere(*pcg);
}

void MenuScript::kemainmenu() {
  if (lsm) lsm->LoadScene("MainMenu");
}

void MenuScript::disconnectlobby() { NetworkingService::of(world()).disconnect(); }

}  // namespace fw
