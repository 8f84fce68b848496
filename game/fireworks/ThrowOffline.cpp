/*
 * Shares throwIsDue with the networked throws, but creates the copy through the world itself and
 * not the networking service.
 */
#include "game/fireworks/ThrowOffline.h"

#include "engine/core/World.h"
#include "game/fireworks/ThrowGrenade.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void ThrowOffline::describe(TypeBuilder<ThrowOffline>& t) {
  t.field("fireRate", &ThrowOffline::fireRate)
      .field("nextFire", &ThrowOffline::nextFire)
      .field("throwSpeed", &ThrowOffline::throwSpeed)
      .field("view", &ThrowOffline::view)
      .field("grenade", &ThrowOffline::grenade);
}
FW_REGISTER_TYPE(ThrowOffline);

// Needed without a room as well: throwIsDue asks the view for the owner before it looks at the
// button.
void ThrowOffline::onFirstFrame() { view = getComponent<NetworkingView>(); }

void ThrowOffline::onFrame() {
  if (!throwIsDue(world(), *view, nextFire, fireRate)) return;
  world().instantiate(grenade, transform().position(), transform().rotation());
}

}  // namespace fw
