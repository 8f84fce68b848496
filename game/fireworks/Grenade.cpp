#include "game/fireworks/Grenade.h"

#include "service/engine/NetworkingView.h"

namespace fw {

void Grenade::describe(TypeBuilder<Grenade>& t) {
  t.field("petasan", &Grenade::petasan)
      .field("movSpeed", &Grenade::movSpeed)
      .field("explosionSpeed", &Grenade::explosionSpeed)
      .field("alreadymenyala", &Grenade::alreadymenyala)
      .field("radius", &Grenade::radius)
      .field("power", &Grenade::power)
      .field("view", &Grenade::view)
      .field("explosionVFX", &Grenade::explosionVFX)
      .field("sumbumenyala", &Grenade::sumbumenyala)
      .remoteCall("PhotosMenyala", &Grenade::PhotosMenyala)
      .fromAnyPlayer()
      .remoteCall("petasanhilang", &Grenade::petasanhilang)
      .fromAnyPlayer()
      .routine("BombTimer", &Grenade::BombTimer)
      .routine("waktudestroy", &Grenade::waktudestroy);
}
FW_REGISTER_TYPE(Grenade);

void Grenade::onFirstFrame() {
  view = getComponent<NetworkingView>();
  fuse_.push(movSpeed);
}

void Grenade::onParticleHit(SceneObject& emitterObject) { fuse_.sendIgnition(emitterObject); }

void Grenade::PhotosMenyala() { fuse_.light(); }

Routine Grenade::BombTimer() {
  return fuse_.after(explosionSpeed, [this] { Explode(); });
}

void Grenade::Explode() {
  explodeFirework(world(), transform().position(), radius, power, explosionVFX);
  destroypetasan();
}

void Grenade::destroypetasan() { fuse_.burnt(); }

Routine Grenade::waktudestroy() { return fuse_.askRemoval(0.1); }

void Grenade::petasanhilang() {
  fuse_.remove(petasan, [this] { Explode(); });
}

}  // namespace fw
