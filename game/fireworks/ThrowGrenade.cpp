/*
 * Holds the throw test that the other throw components call too, and the plain networked throw
 * built on it. The test keeps no state of its own: each component passes in its `nextFire`, so
 * their cooldowns run apart.
 */
#include "game/fireworks/ThrowGrenade.h"

#include "engine/core/World.h"
#include "game/input/bl_MobileInput.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void ThrowGrenade::describe(TypeBuilder<ThrowGrenade>& t) {
  t.field("fireRate", &ThrowGrenade::fireRate)
      .field("nextFire", &ThrowGrenade::nextFire)
      .field("throwSpeed", &ThrowGrenade::throwSpeed)
      .field("view", &ThrowGrenade::view)
      .field("grenade", &ThrowGrenade::grenade);
}
FW_REGISTER_TYPE(ThrowGrenade);

void ThrowGrenade::onFirstFrame() { view = getComponent<NetworkingView>(); }

bool throwIsDue(World& world, NetworkingView& view, float& nextFire, float fireRate) {
  if (!view.isMine() || !bl_MobileInput::GetButton("Fire")) return false;
  const double now = world.time().time();
  if (!(now > nextFire)) return false;
  // Counted from now and not from the old `nextFire`, so a long pause does not save up throws.
  // With a rate of 0.5 and `nextFire` at 1, a throw at 1.02 moves it to 1.52. Since a true answer
  // uses up the throw, ask once per frame.
  nextFire = float(now + fireRate);
  return true;
}

void ThrowGrenade::onFrame() {
  if (!throwIsDue(world(), *view, nextFire, fireRate)) return;
  // The lighter's throw component has nothing to throw: its flame does the work.
  if (!grenade) return;
  NetworkingService::of(world()).instantiate(grenade.name(), transform().position(), transform().rotation());
}

}  // namespace fw
