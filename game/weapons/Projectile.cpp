/*
 * Flies one pooled round: Launch places, activates and pushes it, then onFrame or onCollision ends
 * the flight through Destroy, which hands it back to the launching weapon.
 */
#include "game/weapons/Projectile.h"

#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/weapons/Weapon.h"

namespace fw {

FW_REGISTER_TYPE(Projectile);

void Projectile::onCreate() { m_Rigidbody = getComponent<RigidBody>(); }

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
  // A collision and the timeout can both end one flight; without this check the round would enter
  // the weapon's pool twice.
  if (!object().activeSelf()) return;  // already back in the pool
  object().setActive(false);
  if (m_Rigidbody) {
    m_Rigidbody->setVelocity(Vec3(0));
    m_Rigidbody->setAngularVelocity(Vec3(0));
  }
  if (m_Owner) m_Owner->ReturnProjecticle(*this);
}

}  // namespace fw
