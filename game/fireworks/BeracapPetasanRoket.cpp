#include "game/fireworks/BeracapPetasanRoket.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/fireworks/PetasanRoket.h"

namespace fw {

void BeracapPetasanRoket::describe(TypeBuilder<BeracapPetasanRoket>& t) {
  t.field("petasan", &BeracapPetasanRoket::petasan)
      .field("MeshPetasan", &BeracapPetasanRoket::MeshPetasan)
      .field("movSpeed", &BeracapPetasanRoket::movSpeed)
      .field("explosionpertama", &BeracapPetasanRoket::explosionpertama)
      .field("explosionkedua", &BeracapPetasanRoket::explosionkedua)
      .field("explosionketiga", &BeracapPetasanRoket::explosionketiga)
      .field("part", &BeracapPetasanRoket::part)
      .field("alreadymenyala", &BeracapPetasanRoket::alreadymenyala)
      .field("radius", &BeracapPetasanRoket::radius)
      .field("power", &BeracapPetasanRoket::power)
      .field("explosionVFX", &BeracapPetasanRoket::explosionVFX)
      .field("sumbumenyala", &BeracapPetasanRoket::sumbumenyala)
      .field("asaptrail", &BeracapPetasanRoket::asaptrail)
      .routine("BombTimerpertama", &BeracapPetasanRoket::BombTimerpertama)
      .routine("BombTimerkedua", &BeracapPetasanRoket::BombTimerkedua);
}
FW_REGISTER_TYPE(BeracapPetasanRoket);

// Lit only where the flame touches this copy; no other peer hears of it.
void BeracapPetasanRoket::onParticleHit(SceneObject& emitterObject) {
  if (!emitterObject.compareTag("tebakanbakar") || alreadymenyala) return;
  startRoutine("BombTimerpertama");
  sumbumenyala->setActive(true);
  alreadymenyala = true;
}

Routine BeracapPetasanRoket::BombTimerpertama() {
  co_await waitSeconds(explosionpertama);
  Explodepertama();
}

void BeracapPetasanRoket::Explodepertama() {
  sumbumenyala->setActive(false);
  asaptrail->setActive(true);
  Ref<RigidBody> body(getComponent<RigidBody>());
  body->addForce(transform().forward() * movSpeed, ForceMode::Force);
  part = getComponent<ParticleEmitter>();
  startRoutine("BombTimerkedua");
}

Routine BeracapPetasanRoket::BombTimerkedua() {
  co_await waitSeconds(explosionkedua);
  Explodekedua();
}

void BeracapPetasanRoket::Explodekedua() {
  static const std::vector<std::string_view> removedCopies = {
      "Eff_FireWorks_05_oneShot(Clone)", "Eff_FireWorks_14_oneShot(Clone)", "Eff_FireWorks_15_oneShot(Clone)",
      "Eff_FireWorks_09_oneShot(Clone)", "roketbombanyakVariant(Clone)"};
  MeshPetasan->setEnabled(false);
  const Vec3 centre = transform().position();
  const std::vector<Collider*> hits = world().system<PhysicsWorld>().overlapSphere(centre, radius);
  SceneObject& copy = world().instantiate(explosionVFX, centre, identityRotation());
  copy.transform().setLocalScale(Vec3(1));
  PetasanRoket::pushBodies(hits, centre, radius, power);
  world().destroy(*petasan);
  PetasanRoket::destroyIfNamed(world(), copy, removedCopies, explosionketiga);
}

}  // namespace fw
