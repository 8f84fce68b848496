#include "game/fireworks/BeracapPetasanRoket.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/render/MeshRenderer.h"

namespace fw {

void BeracapPetasanRoket::describe(TypeBuilder<BeracapPetasanRoket>& t) {
  describeStageFields(t.inherit<FusedFirework>())
      .field("petasan", &BeracapPetasanRoket::petasan)
      .field("MeshPetasan", &BeracapPetasanRoket::MeshPetasan)
      .field("explosionVFX", &BeracapPetasanRoket::explosionVFX)
      .field("asaptrail", &BeracapPetasanRoket::asaptrail)
      .routine("BombTimerpertama", &BeracapPetasanRoket::BombTimerpertama)
      .routine("BombTimerkedua", &BeracapPetasanRoket::BombTimerkedua);
}
FW_REGISTER_TYPE(BeracapPetasanRoket);

// Lit only where the flame touches this copy; no other peer hears of it.
void BeracapPetasanRoket::onParticleHit(SceneObject& emitterObject) {
  // light() does not test the lit flag, so without this check every further particle hit would
  // start another countdown.
  if (fuse_.flameLights(emitterObject)) fuse_.light();
}

Routine BeracapPetasanRoket::BombTimerpertama() {
  // after() takes the callback by value, so the routine keeps it through the wait.
  return fuse_.after(explosionpertama, [this] { Explodepertama(); });
}

void BeracapPetasanRoket::Explodepertama() { fuse_.launch(movSpeed, &asaptrail, part, "BombTimerkedua"); }

Routine BeracapPetasanRoket::BombTimerkedua() {
  return fuse_.after(explosionkedua, [this] { Explodekedua(); });
}

void BeracapPetasanRoket::Explodekedua() {
  // Copies of the big bursts go after their show; smaller effects stay.
  static constexpr std::array<std::string_view, 5> kBurstCopies = {
      "Eff_FireWorks_05_oneShot(Clone)", "Eff_FireWorks_14_oneShot(Clone)", "Eff_FireWorks_15_oneShot(Clone)",
      "Eff_FireWorks_09_oneShot(Clone)", "roketbombanyakVariant(Clone)"};
  MeshPetasan->setEnabled(false);
  fuse_.traceBurst();
  const std::vector<Collider*> hits = fuse_.collidersAround(radius);
  SceneObject& copy = fuse_.effectCopy(explosionVFX);
  fuse_.pushBodies(hits, radius, power);
  world().destroy(*petasan);
  if (FireworkFuse::namedOneOf(copy, kBurstCopies)) world().destroy(copy, explosionketiga);
}

}  // namespace fw
