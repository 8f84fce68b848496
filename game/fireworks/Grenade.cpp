#include "game/fireworks/Grenade.h"

namespace fw {

void Grenade::describe(TypeBuilder<Grenade>& t) {
  t.inherit<RoomFirework>()
      .field("explosionSpeed", &Grenade::explosionSpeed)
      .field("explosionVFX", &Grenade::explosionVFX)
      .routine("BombTimer", &Grenade::BombTimer);
}
FW_REGISTER_TYPE(Grenade);

void Grenade::onFirstFrame() {
  RoomFirework::onFirstFrame();
  fuse_.push(movSpeed);
}

Routine Grenade::BombTimer() {
  return fuse_.after(explosionSpeed, [this] { Explode(); });
}

void Grenade::Explode() {
  fuse_.traceBurst();
  explodeFirework(world(), transform().position(), radius, power, explosionVFX);
  destroypetasan();
}

void Grenade::burstNow() { Explode(); }

}  // namespace fw
