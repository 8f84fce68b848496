/*
 * The ammunition label of the HUD: "clip/stock" on the slot switcher's
 * AmmoText. Weapons and the weapon manager refresh it through Instance(),
 * the one enabled last.
 *
 *   {"type": "WeaponInfoUI"}                 // anywhere in the HUD
 *   if (auto* ui = WeaponInfoUI::Instance()) ui->UpdateAmmoAmount(clip, stock);
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class WeaponInfoUI : public Component {
 public:
  static void describe(TypeBuilder<WeaponInfoUI>&) {}

  // Null when none has been enabled or it is gone.
  static WeaponInfoUI* Instance();

  void onEnable() override;

  // "{amount}/{magazine}" on the slot switcher's AmmoText (nothing without one).
  void UpdateAmmoAmount(int amount, int magazine);
};

}  // namespace fw
