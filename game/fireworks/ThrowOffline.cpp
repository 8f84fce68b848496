#include "game/fireworks/ThrowOffline.h"

#include "engine/core/World.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void ThrowOffline::describe(TypeBuilder<ThrowOffline>& t) { t.inherit<ThrowGrenade>(); }
FW_REGISTER_TYPE(ThrowOffline);

void ThrowOffline::onFrame() {
  if (!view || !throwIsDue(world(), *view, nextFire, fireRate)) return;
  if (!grenade) return;
  world().instantiate(grenade, transform().position(), transform().rotation());
}

}  // namespace fw
