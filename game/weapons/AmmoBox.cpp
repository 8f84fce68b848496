/*
 * Looks for the WeaponManager on the entering collider's own object, books the rounds through
 * ChangeAmmo and only then requests the box's destruction.
 */
#include "game/weapons/AmmoBox.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/weapons/WeaponManager.h"

namespace fw {

FW_REGISTER_TYPE(AmmoBox);

void AmmoBox::onTriggerEnter(Collider& other) {
  if (object().destroyRequested()) return;  // taken already this frame
  WeaponManager* manager = other.object().getComponent<WeaponManager>();
  if (!manager) return;
  manager->ChangeAmmo(ammoType, amount);
  world().destroy(object());
}

}  // namespace fw
