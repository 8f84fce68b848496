#include "game/weapons/WeaponRack.h"

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/fireworks/PickUpController.h"
#include "game/input/bl_AutoFire.h"
#include "game/input/bl_MobileButton.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_SlotSwitcher.h"
#include "game/player/Controller.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(WeaponRack);

WeaponManager* WeaponRack::localManager() {
  World& world = World::current();
  for (SceneObject* o : world.findAllWithTag("Player")) {
    auto* m = o->getComponent<WeaponManager>();
    if (!m) continue;
    auto* view = o->getComponent<NetworkingView>();
    // A player without a NetworkingView counts as local; with one, it must belong to this peer.
    if (!view || view->isMine()) return m;
  }
  return nullptr;
}

WeaponManager* WeaponRack::manager() {
  // A player never changes owner, so the search is needed only when the
  // player found last has gone or is off.
  WeaponManager* m = manager_.get();
  if (!m || !m->object().activeInHierarchy() || !m->object().compareTag("Player")) manager_ = m = localManager();
  return m;
}

bool WeaponRack::holding(const WeaponManager& m) { return m.enabled(); }

void WeaponRack::listen() {
  bl_MobileButton* b = bl_MobileInput::Button("Equip");
  // Checked every frame because the button may appear late or be replaced; the listener moves only
  // when it has.
  if (b == button_.get() && listener_) return;
  if (button_ && listener_) button_->RemoveOnClickListener(*listener_);
  listener_.reset();
  button_ = b;
  if (b) listener_ = b->AddOnClickListener([this] { pressed_ = true; });
}

void WeaponRack::onDisable() {
  if (button_ && listener_) button_->RemoveOnClickListener(*listener_);
  listener_.reset();
  button_ = nullptr;
  pressed_ = false;
}

void WeaponRack::onFrame() {
  listen();
  const bool pressed = pressed_;
  pressed_ = false;
  WeaponManager* m = manager();
  if (!m) return;
  if (holding(*m) && PickUpController::slotFull()) Return(*m);
  const float distance = glm::length(m->transform().position() - transform().position());
  if (!pressed || distance > reachRange) return;
  if (holding(*m)) {
    Return(*m);
  } else if (!PickUpController::slotFull()) {
    Take(*m);
  }
}

void WeaponRack::Take(WeaponManager& m) {
  if (m.WeaponPosition) m.WeaponPosition->setActive(true);
  m.setEnabled(true);
  // Taken again: the weapon comes up fresh, as when switching to it.
  if (m.CurrentWeapon()) m.ChangeWeapon(m.currentIndex(), true);
  if (display) display->setActive(false);
  if (bl_AutoFire* autoFire = bl_AutoFire::Instance())
    autoFire->playerCamera = m.controller ? m.controller->MainCamera.get() : nullptr;
  if (world().trace().enabled()) world().trace().emit("weapon", {{"action", "take"}, {"rack", object().name()}});
}

void WeaponRack::Return(WeaponManager& m) {
  if (Weapon* w = m.CurrentWeapon()) {
    w->triggerDown(false);
    w->PutAway();
  }
  m.setEnabled(false);
  if (m.WeaponPosition) m.WeaponPosition->setActive(false);
  if (display) display->setActive(true);
  if (bl_AutoFire* autoFire = bl_AutoFire::Instance()) autoFire->playerCamera = nullptr;
  // The HUD's weapon slot shows nothing while no weapon is held.
  if (bl_SlotSwitcher* switcher = bl_SlotSwitcher::Instance()) {
    if (switcher->WeaponNameText) switcher->WeaponNameText->setText("");
    if (switcher->AmmoText) switcher->AmmoText->setText("");
  }
  if (world().trace().enabled()) world().trace().emit("weapon", {{"action", "return"}, {"rack", object().name()}});
}

}  // namespace fw
