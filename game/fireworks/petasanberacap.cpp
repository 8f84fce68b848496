#include "game/fireworks/petasanberacap.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/RigidBody.h"
#include "service/engine/NetworkingService.h"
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
      .remoteCall("petasanhilang", &petasanberacap::petasanhilang)
      .routine("BombTimerpertama", &petasanberacap::BombTimerpertama)
      .routine("BombTimerkedua", &petasanberacap::BombTimerkedua)
      .routine("BombTimerketiga", &petasanberacap::BombTimerketiga)
      .routine("waktudestroy", &petasanberacap::waktudestroy);
}
FW_REGISTER_TYPE(petasanberacap);

void petasanberacap::onFirstFrame() { view = getComponent<NetworkingView>(); }

void petasanberacap::onParticleHit(SceneObject& emitterObject) {
  // A flame can touch a firework in the frame it is made, before its first frame.
  if (!view) view = getComponent<NetworkingView>();
  if (emitterObject.compareTag("tebakanbakar") && !alreadymenyala) view->rpc("PhotosMenyala");
}

void petasanberacap::PhotosMenyala() {
  startRoutine("BombTimerpertama");
  sumbumenyala->setActive(true);
  alreadymenyala = true;
}

Routine petasanberacap::BombTimerpertama() {
  co_await waitSeconds(explosionpertama);
  Explodepertama();
}

void petasanberacap::Explodepertama() {
  sumbumenyala->setActive(false);
  Ref<RigidBody> body(getComponent<RigidBody>());
  body->addForce(transform().forward() * movSpeed, ForceMode::Force);
  part = getComponent<ParticleEmitter>();
  startRoutine("BombTimerkedua");
}

Routine petasanberacap::BombTimerkedua() {
  co_await waitSeconds(explosionkedua);
  Explodekedua();
}

void petasanberacap::Explodekedua() {
  explosionVFX->setActive(true);
  menyala->setActive(true);
  startRoutine("BombTimerketiga");
}

Routine petasanberacap::BombTimerketiga() {
  co_await waitSeconds(explosionketiga);
  Explodeketiga();
}

void petasanberacap::Explodeketiga() {
  destroypetasan();
  if (explosionVFX->name() == "Eff_FireWorks_05_oneShot(Clone)") world().destroy(*explosionVFX);
}

void petasanberacap::destroypetasan() {
  burstHere_ = true;
  startRoutine("waktudestroy");
}

Routine petasanberacap::waktudestroy() {
  co_await waitSeconds(0.1);
  view->rpc("petasanhilang");
}

void petasanberacap::petasanhilang() {
  // A peer whose clock ran ahead may ask before the owner's own burst; the
  // owner removes it after that burst instead, so every peer sees it.
  if (view->isMine() && burstHere_) NetworkingService::of(world()).destroy(*petasan);
}

}  // namespace fw
