#include "game/fireworks/PetasanRoketPas.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/fireworks/PetasanRoket.h"
#include "service/engine/NetworkingService.h"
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
      .remoteCall("petasanhilang", &PetasanRoketPas::petasanhilang)
      .routine("BombTimerpertama", &PetasanRoketPas::BombTimerpertama)
      .routine("BombTimerkedua", &PetasanRoketPas::BombTimerkedua)
      .routine("waktudestroy", &PetasanRoketPas::waktudestroy);
}
FW_REGISTER_TYPE(PetasanRoketPas);

void PetasanRoketPas::onFirstFrame() { view = getComponent<NetworkingView>(); }

void PetasanRoketPas::onParticleHit(SceneObject& emitterObject) {
  // A flame can touch a firework in the frame it is made, before its first frame.
  if (!view) view = getComponent<NetworkingView>();
  if (emitterObject.compareTag("tebakanbakar") && !alreadymenyala) view->rpc("PhotosMenyala");
}

void PetasanRoketPas::PhotosMenyala() {
  startRoutine("BombTimerpertama");
  sumbumenyala->setActive(true);
  alreadymenyala = true;
}

Routine PetasanRoketPas::BombTimerpertama() {
  co_await waitSeconds(explosionpertama);
  Explodepertama();
}

void PetasanRoketPas::Explodepertama() {
  sumbumenyala->setActive(false);
  asaptrail->setActive(true);
  Ref<RigidBody> body(getComponent<RigidBody>());
  body->addForce(transform().forward() * movSpeed, ForceMode::Force);
  part = getComponent<ParticleEmitter>();
  startRoutine("BombTimerkedua");
}

Routine PetasanRoketPas::BombTimerkedua() {
  co_await waitSeconds(explosionkedua);
  Explodekedua();
}

void PetasanRoketPas::Explodekedua() {
  const Vec3 centre = transform().position();
  const std::vector<Collider*> hits = world().system<PhysicsWorld>().overlapSphere(centre, radius);
  explosionVFX->setActive(true);
  asaptrail->setActive(false);
  meshpetasan->setEnabled(false);
  PetasanRoket::pushBodies(hits, centre, radius, power);
  destroypetasan();
}

void PetasanRoketPas::destroypetasan() {
  burstHere_ = true;
  startRoutine("waktudestroy");
}

// The burst shows on the rocket for this long before the rocket goes.
Routine PetasanRoketPas::waktudestroy() {
  co_await waitSeconds(explosionketiga);
  view->rpc("petasanhilang");
}

void PetasanRoketPas::petasanhilang() {
  // A peer whose clock ran ahead may ask before the owner's own burst; the
  // owner removes it after that burst instead, so every peer sees it.
  if (view->isMine() && burstHere_) NetworkingService::of(world()).destroy(*petasan);
}

}  // namespace fw
