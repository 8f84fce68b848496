/*
 * The player's weapons and their ammunition: creates the starting weapons
 * under WeaponPosition on its first frame, keeps exactly one current (the
 * others switched off), turns the input of every frame into the current
 * weapon's trigger ("Fire", or auto-fire when the input settings switch it
 * on) and reload ("Reload"), switches weapons on the slot switcher's change
 * event, the scroll wheel ("Mouse ScrollWheel") and the number keys (1 … 9
 * select weapons 1 … 9, 0 the tenth), and keeps one stock per ammunition
 * type, 0 … 999, shared by the weapons of that type. Local to each peer: it
 * reads the local input wherever it is enabled, so a player's copy enables
 * it only on the owner's peer (the weapon rack does).
 *
 *   {"type": "WeaponManager", "startingWeapons": ["Pistol", "Rifle"],
 *    "startingAmmo": [{"ammoType": 0, "amount": 24}],
 *    "WeaponPosition": {"object": "Player/Head/Main Camera/WeaponMount"},
 *    "controller": {"object": "Player"}}
 *
 * Outcomes the design leaves open, as chosen here:
 *  - With no starting weapons the manager holds nothing and does nothing per
 *    frame; stock still changes (an ammunition box still counts).
 *  - After a change of stock the ammunition label shows (clip, stock) of the
 *    current weapon, like every other refresh, rather than (stock, 0).
 */
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Reflection.h"
#include "game/weapons/AmmoInventoryEntry.h"

namespace fw {

class Controller;
class Weapon;

class WeaponManager : public Component {
 public:
  static constexpr int kMaxAmmo = 999;

  std::vector<TemplateRef> startingWeapons;
  std::vector<AmmoInventoryEntry> startingAmmo;
  Ref<SceneObject> WeaponPosition;
  Ref<fw::Controller> controller;

  static void describe(TypeBuilder<WeaponManager>& t);

  // Null while no weapon is held.
  Weapon* CurrentWeapon() const;
  int currentIndex() const { return m_CurrentWeapon; }
  const std::vector<Ref<Weapon>>& weapons() const { return m_Weapons; }

  void onEnable() override;
  void onDisable() override;
  void onFirstFrame() override;
  void onFrame() override;

  int GetAmmo(int ammoType) const;
  void ChangeAmmo(int ammoType, int amount);
  void PickupWeapon(const TemplateRef& tpl);
  void ChangeWeapon(int number, bool callMobileSwitcher);

 private:
  void InputControl();
  void OnWeaponChange(bool forward);
  void refreshLabel() const;

  int m_CurrentWeapon = 0;
  std::vector<Ref<Weapon>> m_Weapons;
  std::map<int, int> m_AmmoInventory;
  std::optional<uint64_t> m_ChangeHandler;
};

}  // namespace fw
