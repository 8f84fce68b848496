#include "game/fireworks/Grenade.h"

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void explodeFirework(World& world, Vec3 centre, float radius, float power, const TemplateRef& effect) {
  const std::vector<Collider*> hits = world.system<PhysicsWorld>().overlapSphere(centre, radius);
  SceneObject& vfx = world.instantiate(effect, centre, identityRotation());
  vfx.transform().setLocalScale(Vec3(1));
  for (Collider* hit : hits) {
    if (auto* body = hit->object().getComponent<RigidBody>())
      body->addExplosionForce(power, centre, radius, 3.0f, ForceMode::Force);
  }
}

void Grenade::describe(TypeBuilder<Grenade>& t) {
  t.field("petasan", &Grenade::petasan)
      .field("movSpeed", &Grenade::movSpeed)
      .field("explosionSpeed", &Grenade::explosionSpeed)
      .field("alreadymenyala", &Grenade::alreadymenyala)
      .field("radius", &Grenade::radius)
      .field("power", &Grenade::power)
      .field("view", &Grenade::view)
      .field("explosionVFX", &Grenade::explosionVFX)
      .field("sumbumenyala", &Grenade::sumbumenyala)
      .remoteCall("PhotosMenyala", &Grenade::PhotosMenyala)
      .remoteCall("petasanhilang", &Grenade::petasanhilang)
      .routine("BombTimer", &Grenade::BombTimer)
      .routine("waktudestroy", &Grenade::waktudestroy);
}
FW_REGISTER_TYPE(Grenade);

void Grenade::onFirstFrame() {
  view = getComponent<NetworkingView>();
  getComponent<RigidBody>()->addForce(transform().forward() * movSpeed, ForceMode::Force);
}

void Grenade::onParticleHit(SceneObject& emitterObject) {
  // A flame can touch a firework in the frame it is made, before its first frame.
  if (!view) view = getComponent<NetworkingView>();
  // The sender runs the call at once, so the rest of this burst finds the
  // fuse already lit and this peer sends once.
  if (emitterObject.compareTag("tebakanbakar") && !alreadymenyala) view->rpc("PhotosMenyala");
}

void Grenade::PhotosMenyala() {
  startRoutine("BombTimer");
  sumbumenyala->setActive(true);
  alreadymenyala = true;
}

Routine Grenade::BombTimer() {
  co_await waitSeconds(explosionSpeed);
  Explode();
}

void Grenade::Explode() {
  explodeFirework(world(), transform().position(), radius, power, explosionVFX);
  destroypetasan();
}

void Grenade::destroypetasan() {
  burstHere_ = true;
  startRoutine("waktudestroy");
}

Routine Grenade::waktudestroy() {
  co_await waitSeconds(0.1);
  view->rpc("petasanhilang");
}

void Grenade::petasanhilang() {
  // A peer whose clock ran ahead may ask before the owner's own burst; the
  // owner removes it after that burst instead, so every peer sees it.
  if (view->isMine() && burstHere_) NetworkingService::of(world()).destroy(*petasan);
}

}  // namespace fw
