#include "game/fireworks/PetasanRoket.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/PhysicsWorld.h"
#include "service/engine/NetworkingService.h"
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
      .remoteCall("petasanhilang", &PetasanRoket::petasanhilang)
      .routine("BombTimerpertama", &PetasanRoket::BombTimerpertama)
      .routine("BombTimerkedua", &PetasanRoket::BombTimerkedua)
      .routine("waktudestroy", &PetasanRoket::waktudestroy);
}
FW_REGISTER_TYPE(PetasanRoket);

void PetasanRoket::pushBodies(const std::vector<Collider*>& hits, Vec3 centre, float radius, float power) {
  for (Collider* c : hits) {
    if (RigidBody* body = c->getComponent<RigidBody>())
      body->addExplosionForce(power, centre, radius, 3.0f, ForceMode::Force);
  }
}

void PetasanRoket::destroyIfNamed(World& world, SceneObject& copy, const std::vector<std::string_view>& names,
                                  double delay) {
  for (std::string_view name : names) {
    if (copy.name() == name) world.destroy(copy, delay);
  }
}

const std::vector<std::string_view>& PetasanRoket::burstCopyNames() {
  static const std::vector<std::string_view> names = {
      "Eff_FireWorks_05_oneShot(Clone)", "Eff_FireWorks_14_oneShot(Clone)", "Eff_FireWorks_15_oneShot(Clone)",
      "Eff_FireWorks_09_oneShot(Clone)", "roketbombanyakVariant(Clone)",    "Eff_FireWorks_01_oneShot(Clone)",
      "Eff_FireWorks_02_oneShot(Clone)", "Eff_FireWorks_03_oneShot(Clone)", "Eff_FireWorks_04_oneShot(Clone)"};
  return names;
}

void PetasanRoket::onFirstFrame() { view = getComponent<NetworkingView>(); }

void PetasanRoket::onParticleHit(SceneObject& emitterObject) {
  // A flame can touch a firework in the frame it is made, before its first frame.
  if (!view) view = getComponent<NetworkingView>();
  if (emitterObject.compareTag("tebakanbakar") && !alreadymenyala) view->rpc("PhotosMenyala");
}

// Every call starts one more chain: two crossed ignitions burst twice.
void PetasanRoket::PhotosMenyala() {
  startRoutine("BombTimerpertama");
  sumbumenyala->setActive(true);
  alreadymenyala = true;
}

Routine PetasanRoket::BombTimerpertama() {
  co_await waitSeconds(explosionpertama);
  Explodepertama();
}

void PetasanRoket::Explodepertama() {
  sumbumenyala->setActive(false);
  asaptrail->setActive(true);
  Ref<RigidBody> body(getComponent<RigidBody>());
  body->addForce(transform().forward() * movSpeed, ForceMode::Force);
  part = getComponent<ParticleEmitter>();
  startRoutine("BombTimerkedua");
}

Routine PetasanRoket::BombTimerkedua() {
  co_await waitSeconds(explosionkedua);
  Explodekedua();
}

void PetasanRoket::Explodekedua() {
  const Vec3 centre = transform().position();
  const std::vector<Collider*> hits = world().system<PhysicsWorld>().overlapSphere(centre, radius);
  SceneObject& copy = world().instantiate(explosionVFX, centre, identityRotation());
  copy.transform().setLocalScale(Vec3(1));
  pushBodies(hits, centre, radius, power);
  destroypetasan();
  destroyIfNamed(world(), copy, burstCopyNames(), explosionketiga);
}

void PetasanRoket::destroypetasan() {
  burstHere_ = true;
  startRoutine("waktudestroy");
}

Routine PetasanRoket::waktudestroy() {
  co_await waitSeconds(0.1);
  view->rpc("petasanhilang");
}

// Only the owner may remove a networked object; the service removes it everywhere.
void PetasanRoket::petasanhilang() {
  // A peer whose clock ran ahead may ask before the owner's own burst; the
  // owner removes it after that burst instead, so every peer sees it.
  if (view->isMine() && burstHere_) NetworkingService::of(world()).destroy(*petasan);
}

}  // namespace fw
