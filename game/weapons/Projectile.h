/*
 * The round of a projectile weapon: a physics body taken from its weapon's
 * own pool and launched from the muzzle with a force. It bursts on its
 * first collision (DestroyedOnHit) or after TimeToDestroyed seconds of
 * flight: a burst effect from a pool of 4 copies of DestructionTemplate,
 * `damage` to every target collider within ReachRadius (on the "Target"
 * layer, at most 32 colliders a burst), DestroyedSound from the world sound
 * pool, and the projectile switched off, stopped and handed back to the end
 * of its weapon's pool. Nothing is created in flight or at a burst.
 *
 *   {"type": "Projectile", "DestroyedOnHit": true, "TimeToDestroyed": 4, "ReachRadius": 5,
 *    "damage": 10, "DestroyedSound": "sounds/projectile_burst.ogg", "DestructionTemplate": "ShellBurst"}
 *   projectile->Launch(weapon, direction, 200);
 *
 * A projectile bursts once a flight: a collision and the end of its time in
 * the same frame make one burst. Each burst writes a `burst` line to the
 * event trace.
 */
#pragma once

#include <array>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class Collider;
class RigidBody;
class Weapon;

class Projectile : public Component {
 public:
  static constexpr int kBurstPoolSize = 4;
  static constexpr int kMaxTargetsPerBurst = 32;

  bool DestroyedOnHit = true;
  float TimeToDestroyed = 4;  // seconds
  float ReachRadius = 5;      // metres
  float damage = 10;
  Asset<AudioClip> DestroyedSound;
  TemplateRef DestructionTemplate;

  static void describe(TypeBuilder<Projectile>& t);

  void onCreate() override;
  void onFrame() override;
  void onCollision(const Collision& c) override;

  void Launch(Weapon& launcher, Vec3 direction, float force);
  // The burst.
  void Destroy();

  Weapon* owner() const { return m_Owner.get(); }
  float timeSinceLaunch() const { return m_TimeSinceLaunch; }

 private:
  // Scratch for the burst's overlap query, used within one burst only.
  static std::array<Collider*, kMaxTargetsPerBurst> s_SphereCastPool;

  Ref<Weapon> m_Owner;
  Ref<RigidBody> m_Rigidbody;
  float m_TimeSinceLaunch = 0;
};

}  // namespace fw
