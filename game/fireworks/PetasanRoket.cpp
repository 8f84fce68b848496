#include "game/fireworks/PetasanRoket.h"

#include <array>
#include <string_view>

#include "engine/particles/ParticleEmitter.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void PetasanRoket::describe(TypeBuilder<PetasanRoket>& t) {
  t.field("petasan", &PetasanRoket::petasan)
      .field("movSpeed", &PetasanRoket::movSpeed)
      .field("explosionpertama", &PetasanRoket::explosionpertama)
      .field("explosionkedua", &PetasanRoket::explosionkedua)
      .field("explosionketiga", &PetasanRoket::explosionketiga)
      .field("part", &PetasanRoket::part)
      .field("alreadymenyala", &PetasanRoket::alreadymenyala)
      .field("radius", &PetasanRoket::radius)
      .field("power", &PetasanRoket::power)
      .field("view", &PetasanRoket::view)
      .field("explosionVFX", &PetasanRoket::explosionVFX)
      .field("sumbumenyala", &PetasanRoket::sumbumenyala)
      .field("asaptrail", &PetasanRoket::asaptrail)
      .remoteCall("PhotosMenyala", &PetasanRoket::PhotosMenyala)
      .fromAnyPlayer()
      .remoteCall("petasanhilang", &PetasanRoket::petasanhilang)
      .fromAnyPlayer()
      .routine("BombTimerpertama", &PetasanRoket::BombTimerpertama)
      .routine("BombTimerkedua", &PetasanRoket::BombTimerkedua)
      .routine("waktudestroy", &PetasanRoket::waktudestroy);
}
FW_REGISTER_TYPE(PetasanRoket);

void PetasanRoket::onFirstFrame() { view = getComponent<NetworkingView>(); }

void PetasanRoket::onParticleHit(SceneObject& emitterObject) { fuse_.sendIgnition(emitterObject); }

// Every call starts one more chain: two crossed ignitions burst twice.
void PetasanRoket::PhotosMenyala() { fuse_.light(); }

Routine PetasanRoket::BombTimerpertama() {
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
  const std::vector<Collider*> hits = fuse_.collidersAround(radius);
  SceneObject& copy = fuse_.effectCopy(explosionVFX);
  fuse_.pushBodies(hits, radius, power);
  destroypetasan();
  if (FireworkFuse::namedOneOf(copy, kBurstCopies)) world().destroy(copy, explosionketiga);
}

void PetasanRoket::destroypetasan() { fuse_.burnt(); }

Routine PetasanRoket::waktudestroy() { return fuse_.askRemoval(0.1); }

// Only the owner may remove a networked object; the service removes it everywhere.
void PetasanRoket::petasanhilang() {
  fuse_.remove(petasan, [this] { Explodekedua(); });
}

}  // namespace fw
