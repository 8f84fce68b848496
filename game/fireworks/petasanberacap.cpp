#include "game/fireworks/petasanberacap.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/core/World.h"

namespace fw {

void petasanberacap::describe(TypeBuilder<petasanberacap>& t) {
  describeStageFields(t.inherit<RoomFirework>())
      .field("explosionVFX", &petasanberacap::explosionVFX)
      .field("menyala", &petasanberacap::menyala)
      .routine("BombTimerpertama", &petasanberacap::BombTimerpertama)
      .routine("BombTimerkedua", &petasanberacap::BombTimerkedua)
      .routine("BombTimerketiga", &petasanberacap::BombTimerketiga);
}
FW_REGISTER_TYPE(petasanberacap);

Routine petasanberacap::BombTimerpertama() {
  return fuse_.after(explosionpertama, [this] { Explodepertama(); });
}

// The chain has no smoke trail.
void petasanberacap::Explodepertama() { fuse_.launch(movSpeed, nullptr, part, "BombTimerkedua"); }

Routine petasanberacap::BombTimerkedua() {
  return fuse_.after(explosionkedua, [this] { Explodekedua(); });
}

void petasanberacap::Explodekedua() {
  fuse_.traceBurst();
  explosionVFX->setActive(true);
  menyala->setActive(true);
  startRoutine("BombTimerketiga");
}

Routine petasanberacap::BombTimerketiga() {
  return fuse_.after(explosionketiga, [this] { Explodeketiga(); });
}

void petasanberacap::Explodeketiga() {
  destroypetasan();
  // The match is exact, "(Clone)" included, so renaming the effect template ends this removal; an
  // effect with another name is not destroyed here.
  if (explosionVFX->name() == "Eff_FireWorks_05_oneShot(Clone)") world().destroy(*explosionVFX);
}

void petasanberacap::burstNow() { Explodekedua(); }

}  // namespace fw
