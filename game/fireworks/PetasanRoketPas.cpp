#include "game/fireworks/PetasanRoketPas.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

void PetasanRoketPas::describe(TypeBuilder<PetasanRoketPas>& t) {
  describeStageFields(t.inherit<RoomFirework>())
      .field("meshpetasan", &PetasanRoketPas::meshpetasan)
      .field("explosionVFX", &PetasanRoketPas::explosionVFX)
      .field("asaptrail", &PetasanRoketPas::asaptrail)
      .routine("BombTimerpertama", &PetasanRoketPas::BombTimerpertama)
      .routine("BombTimerkedua", &PetasanRoketPas::BombTimerkedua);
}
FW_REGISTER_TYPE(PetasanRoketPas);

Routine PetasanRoketPas::BombTimerpertama() {
  return fuse_.after(explosionpertama, [this] { Explodepertama(); });
}

void PetasanRoketPas::Explodepertama() { fuse_.launch(movSpeed, &asaptrail, part, "BombTimerkedua"); }

Routine PetasanRoketPas::BombTimerkedua() {
  return fuse_.after(explosionkedua, [this] { Explodekedua(); });
}

// The burst is the rocket's own effect: it shows where the rocket was.
void PetasanRoketPas::Explodekedua() {
  fuse_.traceBurst();
  const std::vector<Collider*> hits = fuse_.collidersAround(radius);
  explosionVFX->setActive(true);
  asaptrail->setActive(false);
  meshpetasan->setEnabled(false);
  fuse_.pushBodies(hits, radius, power);
  destroypetasan();
}

void PetasanRoketPas::burstNow() { Explodekedua(); }

}  // namespace fw
