#include "game/fireworks/petasanberacap.h"

#include "engine/particles/ParticleEmitter.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void petasanberacap::describe(TypeBuilder<petasanberacap>& t) {
  t.field("petasan", &petasanberacap::petasan)
      .field("movSpeed", &petasanberacap::movSpeed)
      .field("explosionpertama", &petasanberacap::explosionpertama)
      .field("explosionkedua", &petasanberacap::explosionkedua)
      .field("explosionketiga", &petasanberacap::explosionketiga)
      .field("part", &petasanberacap::part)
      .field("alreadymenyala", &petasanberacap::alreadymenyala)
      .field("radius", &petasanberacap::radius)
      .field("power", &petasanberacap::power)
      .field("view", &petasanberacap::view)
      .field("sumbumenyala", &petasanberacap::sumbumenyala)
      .field("explosionVFX", &petasanberacap::explosionVFX)
      .field("menyala", &petasanberacap::menyala)
      .remoteCall("PhotosMenyala", &petasanberacap::PhotosMenyala)
      .fromAnyPlayer()
      .remoteCall("petasanhilang", &petasanberacap::petasanhilang)
      .fromAnyPlayer()
      .routine("BombTimerpertama", &petasanberacap::BombTimerpertama)
      .routine("BombTimerkedua", &petasanberacap::BombTimerkedua)
      .routine("BombTimerketiga", &petasanberacap::BombTimerketiga)
      .routine("waktudestroy", &petasanberacap::waktudestroy);
}
FW_REGISTER_TYPE(petasanberacap);

void petasanberacap::onFirstFrame() { view = getComponent<NetworkingView>(); }

void petasanberacap::onParticleHit(SceneObject& emitterObject) { fuse_.sendIgnition(emitterObject); }

void petasanberacap::PhotosMenyala() { fuse_.light(); }

Routine petasanberacap::BombTimerpertama() {
  return fuse_.after(explosionpertama, [this] { Explodepertama(); });
}

// The chain has no smoke trail.
void petasanberacap::Explodepertama() { fuse_.launch(movSpeed, nullptr, part, "BombTimerkedua"); }

Routine petasanberacap::BombTimerkedua() {
  return fuse_.after(explosionkedua, [this] { Explodekedua(); });
}

void petasanberacap::Explodekedua() {
  explosionVFX->setActive(true);
  menyala->setActive(true);
  startRoutine("BombTimerketiga");
}

Routine petasanberacap::BombTimerketiga() {
  return fuse_.after(explosionketiga, [this] { Explodeketiga(); });
}

void petasanberacap::Explodeketiga() {
  destroypetasan();
  if (explosionVFX->name() == "Eff_FireWorks_05_oneShot(Clone)") world().destroy(*explosionVFX);
}

void petasanberacap::destroypetasan() { fuse_.burnt(); }

Routine petasanberacap::waktudestroy() { return fuse_.askRemoval(0.1); }

void petasanberacap::petasanhilang() {
  fuse_.remove(petasan, [this] { Explodekedua(); });
}

}  // namespace fw
