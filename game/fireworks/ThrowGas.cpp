/*
 * Throws on the timing of throwIsDue, kept in this component's own `nextFire`: the owner's copy
 * sends the flame move first, then creates the networked copy at this object's position and
 * rotation.
 */
#include "game/fireworks/ThrowGas.h"

#include "engine/core/World.h"
#include "game/fireworks/ThrowGrenade.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void ThrowGas::describe(TypeBuilder<ThrowGas>& t) {
  t.field("fireRate", &ThrowGas::fireRate)
      .field("nextFire", &ThrowGas::nextFire)
      .field("throwSpeed", &ThrowGas::throwSpeed)
      .field("view", &ThrowGas::view)
      .field("grenade", &ThrowGas::grenade)
      .field("GasApi", &ThrowGas::GasApi)
      .field("Lokasi", &ThrowGas::Lokasi)
      .remoteCall("FirePhotos", &ThrowGas::FirePhotos);
}
FW_REGISTER_TYPE(ThrowGas);

void ThrowGas::onFirstFrame() { view = getComponent<NetworkingView>(); }

void ThrowGas::onFrame() {
  if (!throwIsDue(world(), *view, nextFire, fireRate)) return;
  view->rpc("FirePhotos");
  NetworkingService::of(world()).instantiate(grenade.name(), transform().position(), transform().rotation());
}

// Copies the marker's world position once per throw and leaves the flame's rotation and parent as
// they are.
void ThrowGas::FirePhotos() { GasApi->transform().setPosition(Lokasi->transform().position()); }

}  // namespace fw
