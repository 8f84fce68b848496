/*
 * Keeps the player's weapon list, the index of the current weapon and the stock per ammunition
 * type. onEnable hooks the slot switcher's event, onFirstFrame builds the weapons and stock, and
 * InputControl then runs every frame. Each switch, whatever input caused it, goes through
 * ChangeWeapon, which puts the old weapon away before selecting the new one.
 */
#include "game/weapons/WeaponManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Content.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"
#include "game/input/bl_SlotSwitcher.h"
#include "game/player/Controller.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInfoUI.h"

namespace fw {

namespace {
// The template's root object, where its Weapon sits.
const SceneObject* templateRoot(const TemplateRef& tpl) {
  const ObjectTemplate* t = tpl.get();
  return t && !t->roots.empty() ? t->roots.front() : nullptr;
}

// Reads name and icon from the template itself, so slots can be filled before a weapon is
// instantiated.
bl_SlotSwitcher::SlotData slotFor(const TemplateRef& tpl) {
  bl_SlotSwitcher::SlotData data;
  if (const SceneObject* root = templateRoot(tpl)) {
    data.ItemName = root->name();
    if (const Weapon* w = root->getComponent<Weapon>()) data.Icon = w->weaponIcon;
  }
  return data;
}

constexpr const char* kNumberKeys[10] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
}  // namespace

void WeaponManager::describe(TypeBuilder<WeaponManager>& t) {
  t.field("startingWeapons", &WeaponManager::startingWeapons)
      .field("startingAmmo", &WeaponManager::startingAmmo)
      .field("WeaponPosition", &WeaponManager::WeaponPosition)
      .field("controller", &WeaponManager::controller);
}
FW_REGISTER_TYPE(WeaponManager);

Weapon* WeaponManager::CurrentWeapon() const {
  // The index is -1 during start-up, and the initial 0 is out of range while the list is empty;
  // both give null.
  if (m_CurrentWeapon < 0 || size_t(m_CurrentWeapon) >= m_Weapons.size()) return nullptr;
  return m_Weapons[size_t(m_CurrentWeapon)].get();
}

void WeaponManager::onEnable() {
  m_ChangeHandler =
      bl_SlotSwitcher::onChangeSlotHandler.add([this](bl_SlotSwitcher&, bl_SlotSwitcher::SlotChangeEventArgs& args) {
        OnWeaponChange(args.ChangeForward());
        args.ChangeDone = true;
      });
  if (bl_SlotSwitcher* switcher = startingWeapons.empty() ? nullptr : bl_SlotSwitcher::Instance()) {
    std::vector<bl_SlotSwitcher::SlotData> slots;
    slots.reserve(startingWeapons.size());
    for (const TemplateRef& tpl : startingWeapons) slots.push_back(slotFor(tpl));
    switcher->SetSlotsData(std::move(slots));
    switcher->SetupCurrentSlot();
  }
}

void WeaponManager::onDisable() {
  // The handler captures this and would go on switching weapons while the manager is disabled.
  if (m_ChangeHandler) bl_SlotSwitcher::onChangeSlotHandler.remove(*m_ChangeHandler);
  m_ChangeHandler.reset();
}

void WeaponManager::onFirstFrame() {
  // A template listed twice adds its clip size to the stock instead of a second weapon.
  for (const TemplateRef& tpl : startingWeapons) PickupWeapon(tpl);
  for (const AmmoInventoryEntry& e : startingAmmo) ChangeAmmo(e.ammoType, e.amount);
  // With no current weapon, ChangeWeapon(0) has nothing to put away and goes straight to selecting
  // the first one.
  m_CurrentWeapon = -1;
  if (!m_Weapons.empty()) ChangeWeapon(0, false);
  // The starting stock stands as written, whatever filling the first clip took.
  for (const AmmoInventoryEntry& e : startingAmmo) m_AmmoInventory[e.ammoType] = e.amount;
  refreshLabel();
}

void WeaponManager::onFrame() { InputControl(); }

int WeaponManager::GetAmmo(int ammoType) const {
  auto it = m_AmmoInventory.find(ammoType);
  return it == m_AmmoInventory.end() ? 0 : it->second;
}

void WeaponManager::ChangeAmmo(int ammoType, int amount) {
  int& stock = m_AmmoInventory[ammoType];
  const int previous = stock;
  // Clamped at both ends: 990 plus 30 gives 999, and 5 minus 8 gives 0, so the change applied can
  // be smaller than the one asked for.
  stock = std::clamp(previous + amount, 0, kMaxAmmo);
  Weapon* w = CurrentWeapon();
  if (!w || w->ammoType != ammoType) return;
  // Ammunition for an emptied weapon brings it back into the hand.
  if (amount > 0 && previous == 0) w->Selected();
  refreshLabel();
}

void WeaponManager::refreshLabel() const {
  Weapon* w = CurrentWeapon();
  WeaponInfoUI* ui = WeaponInfoUI::Instance();
  if (w && ui) ui->UpdateAmmoAmount(w->ClipContent(), GetAmmo(w->ammoType));
}

void WeaponManager::PickupWeapon(const TemplateRef& tpl) {
  const SceneObject* root = templateRoot(tpl);
  if (!root) return;
  const std::string& name = root->name();
  for (const Ref<Weapon>& held : m_Weapons) {
    if (held && held->object().name() == name) {
      if (const Weapon* w = root->getComponent<Weapon>()) ChangeAmmo(w->ammoType, w->clipSize);
      return;
    }
  }
  SceneObject* mount = WeaponPosition.get();
  SceneObject& copy = world().instantiate(tpl, std::nullopt, std::nullopt, mount);
  // The check for an already held weapon compares object names with the template root's, so the
  // copy must carry exactly that name.
  copy.setName(name);
  copy.transform().setLocalPosition(Vec3(0));
  copy.transform().setLocalRotation(identityRotation());
  // Stays off until ChangeWeapon selects it, as only the current weapon's object is active.
  copy.setActive(false);
  Weapon* weapon = copy.getComponent<Weapon>();
  if (!weapon) {
    world().log().error("WeaponManager: template \"" + tpl.name() + "\" has no Weapon");
    world().destroy(copy);
    return;
  }
  weapon->PickedUp(*this);
  m_Weapons.emplace_back(weapon);
  if (bl_SlotSwitcher* switcher = bl_SlotSwitcher::Instance()) switcher->AddNewSlot({copy.name(), weapon->weaponIcon});
}

void WeaponManager::ChangeWeapon(int number, bool callMobileSwitcher) {
  if (m_Weapons.empty()) return;
  // Has to run before m_CurrentWeapon changes, because CurrentWeapon() reads it. Passing the
  // current index puts the same weapon away and selects it afresh, which WeaponRack::Take relies
  // on.
  if (Weapon* current = CurrentWeapon()) {
    current->PutAway();
    current->object().setActive(false);
  }
  const int count = int(m_Weapons.size());
  // Stepping past an end wraps around: with three weapons, -1 becomes 2 and 3 becomes 0.
  if (number < 0) number = count - 1;
  if (number >= count) number = 0;
  m_CurrentWeapon = number;
  if (Weapon* w = CurrentWeapon()) {
    w->object().setActive(true);
    w->Selected();
  }
  if (callMobileSwitcher) {
    if (bl_SlotSwitcher* switcher = bl_SlotSwitcher::Instance()) {
      switcher->ChangeSlot(m_CurrentWeapon);
      switcher->SetupCurrentSlot();
    }
  }
}

// The switcher raised this event itself, so ChangeWeapon is told not to move it again.
void WeaponManager::OnWeaponChange(bool forward) { ChangeWeapon(m_CurrentWeapon + (forward ? 1 : -1), false); }

void WeaponManager::InputControl() {
  Weapon* w = CurrentWeapon();
  if (!w) return;
  const bl_MobileInputSettings* settings = bl_MobileInputSettings::Instance();
  bool held = false;
  if (settings && settings->useAutoFire && bl_MobileInput::AutoFireTriggered()) {
    held = true;
  } else {
    held = bl_MobileInput::GetButton("Fire");
  }
  // Written every frame, false included, because the release is what re-arms a manual trigger.
  w->triggerDown(held);
  if (bl_MobileInput::GetButton("Reload")) w->Reload();

  const InputSystem& input = world().system<InputSystem>();
  const float scroll = input.getAxis("Mouse ScrollWheel");
  if (scroll < 0) {
    ChangeWeapon(m_CurrentWeapon - 1, true);
  } else if (scroll > 0) {
    ChangeWeapon(m_CurrentWeapon + 1, true);
  }
  for (int key = 0; key <= 9; ++key) {
    if (!input.getKeyDown(kNumberKeys[key])) continue;
    // Key 1 gives index 0 and key 0 gives index 9. A key beyond the held weapons is ignored here,
    // since ChangeWeapon would wrap it to the first.
    const int index = key == 0 ? 9 : key - 1;
    if (index < int(m_Weapons.size())) ChangeWeapon(index, true);
  }
}

}  // namespace fw
