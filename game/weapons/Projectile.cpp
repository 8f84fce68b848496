#include "game/weapons/Projectile.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "engine/core/LayerTable.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/PoolSystem.h"
#include "game/weapons/Target.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WorldAudioPool.h"

namespace fw {

std::array<Collider*, Projectile::kMaxTargetsPerBurst> Projectile::s_SphereCastPool{};

void Projectile::describe(TypeBuilder<Projectile>& t) {
  t.field("DestroyedOnHit", &Projectile::DestroyedOnHit)
      .field("TimeToDestroyed", &Projectile::TimeToDestroyed)
      .field("ReachRadius", &Projectile::ReachRadius)
      .field("damage", &Projectile::damage)
      .field("DestroyedSound", &Projectile::DestroyedSound)
      .field("DestructionTemplate", &Projectile::DestructionTemplate);
}
FW_REGISTER_TYPE(Projectile);

void Projectile::onCreate() {
  PoolSystem* pools = PoolSystem::Instance();
  if (pools && DestructionTemplate) pools->InitPool(DestructionTemplate, kBurstPoolSize);
  m_Rigidbody = getComponent<RigidBody>();
}

void Projectile::Launch(Weapon& launcher, Vec3 direction, float force) {
  m_Owner = &launcher;
  Transform& t = transform();
  t.setPosition(launcher.GetCorrectedMuzzlePlace());
  if (launcher.EndPoint) t.setRotation(launcher.EndPoint->transform().rotation());
  object().setActive(true);
  m_TimeSinceLaunch = 0;
  if (m_Rigidbody) {
    // The body is reused, so motion left from before is cleared before the new force acts.
    m_Rigidbody->setVelocity(Vec3(0));
    m_Rigidbody->setAngularVelocity(Vec3(0));
    m_Rigidbody->addForce(direction * force, ForceMode::Force);
  }
}

void Projectile::onFrame() {
  m_TimeSinceLaunch += float(world().time().deltaTime());
  if (m_TimeSinceLaunch >= TimeToDestroyed) Destroy();
}

void Projectile::onCollision(const Collision&) {
  if (DestroyedOnHit) Destroy();
}

void Projectile::Destroy() {
  if (!object().activeSelf()) return;  // burst already, back in the pool
  const Vec3 p = transform().position();

  PoolSystem* pools = PoolSystem::Instance();
  if (pools && DestructionTemplate) {
    if (SceneObject* effect = pools->GetInstance<SceneObject>(DestructionTemplate)) {
      effect->transform().setPosition(p);
      effect->setActive(true);
    }
  }

  const uint32_t mask = world().layers().mask({"Target"});
  const int found = mask ? world().system<PhysicsWorld>().overlapSphere(p, ReachRadius, s_SphereCastPool, mask) : 0;
  int hits = 0;
  for (int i = 0; i < found; ++i) {
    SceneObject& o = s_SphereCastPool[size_t(i)]->object();
    Target* target = o.getComponent<Target>();
    if (!target) target = o.getComponentInParent<Target>();
    if (!target) continue;
    target->Got(damage);
    ++hits;
  }

  object().setActive(false);
  if (m_Rigidbody) {
    m_Rigidbody->setVelocity(Vec3(0));
    m_Rigidbody->setAngularVelocity(Vec3(0));
  }
  if (m_Owner) m_Owner->ReturnProjecticle(*this);

  if (AudioSource* source = WorldAudioPool::SourceAt(p)) {
    source->pitch = world().random().range(0.8f, 1.1f);
    if (DestroyedSound) source->playOneShot(DestroyedSound);
  }
  if (world().trace().enabled())
    world().trace().emit("burst",
                         {{"id", object().id()}, {"position", {p.x, p.y, p.z}}, {"colliders", found}, {"hits", hits}});
}

}  // namespace fw
