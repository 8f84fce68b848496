#include "game/fireworks/PetasanRoketPas.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/MeshRenderer.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void PetasanRoketPas::describe(TypeBuilder<PetasanRoketPas>& t) {
  t.field("petasan", &PetasanRoketPas::petasan)
      .field("meshpetasan", &PetasanRoketPas::meshpetasan)
      .field("movSpeed", &PetasanRoketPas::movSpeed)
      .field("explosionpertama", &PetasanRoketPas::explosionpertama)
      .field("explosionkedua", &PetasanRoketPas::explosionkedua)
      .field("explosionketiga", &PetasanRoketPas::explosionketiga)
      .field("part", &PetasanRoketPas::part)
      .field("alreadymenyala", &PetasanRoketPas::alreadymenyala)
      .field("radius", &PetasanRoketPas::radius)
      .field("power", &PetasanRoketPas::power)
      .field("view", &PetasanRoketPas::view)
      .field("explosionVFX", &PetasanRoketPas::explosionVFX)
      .field("sumbumenyala", &PetasanRoketPas::sumbumenyala)
      .field("asaptrail", &PetasanRoketPas::asaptrail)
      .remoteCall("PhotosMenyala", &PetasanRoketPas::PhotosMenyala)
      .fromAnyPlayer()
      .remoteCall("petasanhilang", &PetasanRoketPas::petasanhilang)
      .fromAnyPlayer()
      .routine("BombTimerpertama", &PetasanRoketPas::BombTimerpertama)
      .routine("BombTimerkedua", &PetasanRoketPas::BombTimerkedua)
      .routine("waktudestroy", &PetasanRoketPas::waktudestroy);
}
FW_REGISTER_TYPE(PetasanRoketPas);

void PetasanRoketPas::onFirstFrame() { view = getComponent<NetworkingView>(); }

void PetasanRoketPas::onParticleHit(SceneObject& emitterObject) { fuse_.sendIgnition(emitterObject); }

void PetasanRoketPas::PhotosMenyala() { fuse_.light(); }

Routine PetasanRoketPas::BombTimerpertama() {
  return fuse_.after(explosionpertama, [this] { Explodepertama(); });
}

void PetasanRoketPas::Explodepertama() { fuse_.launch(movSpeed, &asaptrail, part, "BombTimerkedua"); }

Routine PetasanRoketPas::BombTimerkedua() {
  return fuse_.after(explosionkedua, [this] { Explodekedua(); });
}

// The burst is the rocket's own effect: it shows where the rocket was.
void PetasanRoketPas::Explodekedua() {
  const std::vector<Collider*> hits = fuse_.collidersAround(radius);
  explosionVFX->setActive(true);
  asaptrail->setActive(false);
  meshpetasan->setEnabled(false);
  fuse_.pushBodies(hits, radius, power);
  destroypetasan();
}

void PetasanRoketPas::destroypetasan() { fuse_.burnt(); }

// The burst shows on the rocket for this long before the rocket goes.
Routine PetasanRoketPas::waktudestroy() { return fuse_.askRemoval(explosionketiga); }

void PetasanRoketPas::petasanhilang() {
  fuse_.remove(petasan, [this] { Explodekedua(); });
}

}  // namespace fw
