#include "game/fireworks/PetasanRoket.h"

#include <array>
#include <string_view>

#include "engine/particles/ParticleEmitter.h"
#include "engine/core/World.h"

namespace fw {

void PetasanRoket::describe(TypeBuilder<PetasanRoket>& t) {
  describeStageFields(t.inherit<RoomFirework>())
      .field("explosionVFX", &PetasanRoket::explosionVFX)
      .field("asaptrail", &PetasanRoket::asaptrail)
      .routine("BombTimerpertama", &PetasanRoket::BombTimerpertama)
      .routine("BombTimerkedua", &PetasanRoket::BombTimerkedua);
}
FW_REGISTER_TYPE(PetasanRoket);

Routine PetasanRoket::BombTimerpertama() {
  // With explosionpertama 2, explosionkedua 1.5 and explosionketiga 4, the launch comes 2 s after
  // lighting, the burst at 3.5 s, the removal request at 3.6 s and the end of a listed effect copy
  // at 7.5 s.
  return fuse_.after(explosionpertama, [this] { Explodepertama(); });
}

void PetasanRoket::Explodepertama() { fuse_.launch(movSpeed, &asaptrail, part, "BombTimerkedua"); }

Routine PetasanRoket::BombTimerkedua() {
  return fuse_.after(explosionkedua, [this] { Explodekedua(); });
}

void PetasanRoket::Explodekedua() {
  // The burst copies this rocket removes, in the order they are tried.
  static constexpr std::array<std::string_view, 9> kBurstCopies = {
      "Eff_FireWorks_05_oneShot(Clone)", "Eff_FireWorks_14_oneShot(Clone)", "Eff_FireWorks_15_oneShot(Clone)",
      "Eff_FireWorks_09_oneShot(Clone)", "roketbombanyakVariant(Clone)",    "Eff_FireWorks_01_oneShot(Clone)",
      "Eff_FireWorks_02_oneShot(Clone)", "Eff_FireWorks_03_oneShot(Clone)", "Eff_FireWorks_04_oneShot(Clone)"};
  fuse_.traceBurst();
  const std::vector<Collider*> hits = fuse_.collidersAround(radius);
  SceneObject& copy = fuse_.effectCopy(explosionVFX);
  fuse_.pushBodies(hits, radius, power);
  destroypetasan();
  if (FireworkFuse::namedOneOf(copy, kBurstCopies)) world().destroy(copy, explosionketiga);
}

void PetasanRoket::burstNow() { Explodekedua(); }

}  // namespace fw
