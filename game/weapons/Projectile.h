/*
 * The round of a projectile weapon: a physics body taken from its weapon's
 * own pool, launched from the muzzle with a force, and handed back to the
 * weapon when it is done: on its first collision (DestroyedOnHit) or after
 * TimeToDestroyed seconds of flight. Done means switched off and stopped,
 * at the back of its weapon's pool.
 *
 *   {"type": "Projectile", "DestroyedOnHit": true, "TimeToDestroyed": 4}
 *   projectile->Launch(weapon, direction, 200);
 *
 * The burst (effect, damage in reach, sound) comes with the targets' damage
 * of the projectile weapons; for now a projectile only flies and returns.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class RigidBody;
class Weapon;

class Projectile : public Component {
 public:
  bool DestroyedOnHit = true;
  float TimeToDestroyed = 4;

  static void describe(TypeBuilder<Projectile>& t) {
    t.field("DestroyedOnHit", &Projectile::DestroyedOnHit).field("TimeToDestroyed", &Projectile::TimeToDestroyed);
  }

  void onCreate() override;
  void onFrame() override;
  void onCollision(const Collision& c) override;

  void Launch(Weapon& launcher, Vec3 direction, float force);
  // Ends the flight: off, stopped, back in the launcher's pool.
  void Destroy();

  Weapon* owner() const { return m_Owner.get(); }
  float timeSinceLaunch() const { return m_TimeSinceLaunch; }

 private:
  Ref<Weapon> m_Owner;
  Ref<RigidBody> m_Rigidbody;
  float m_TimeSinceLaunch = 0;
};

}  // namespace fw
