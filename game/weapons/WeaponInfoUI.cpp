/*
 * Writes the HUD's ammunition text through the slot switcher. onEnable records the instance in
 * per-world state, so one world's label is never handed to another.
 */
#include "game/weapons/WeaponInfoUI.h"

#include <string>

#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/input/bl_SlotSwitcher.h"

namespace fw {

namespace {
struct WeaponInfoUIState {
  Ref<WeaponInfoUI> instance;
};
}  // namespace

FW_REGISTER_TYPE(WeaponInfoUI);

WeaponInfoUI* WeaponInfoUI::Instance() { return World::current().state<WeaponInfoUIState>().instance.get(); }

void WeaponInfoUI::onEnable() { world().state<WeaponInfoUIState>().instance = this; }

void WeaponInfoUI::UpdateAmmoAmount(int amount, int magazine) {
  bl_SlotSwitcher* switcher = bl_SlotSwitcher::Instance();
  if (!switcher || !switcher->AmmoText) return;
  // A clip of 12 with 36 in stock reads "12/36".
  switcher->AmmoText->setText(std::to_string(amount) + "/" + std::to_string(magazine));
}

}  // namespace fw
