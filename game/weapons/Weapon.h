/*
 * One hand-held weapon of the first-person player: a clip of rounds, a fire
 * rate, a reload from its manager's shared stock, and hit-scan shots (a ray
 * from the screen centre with random spread, an impact where it hits, damage
 * to targets tagged "Enemy", a flying tracer) or projectile shots from its
 * own pool. Its animator drives its state: Firing while it plays "fire",
 * Reloading while it plays "reload", Idle otherwise; shots and reloads are
 * refused outside Idle. It never reads input: its WeaponManager sets the
 * trigger every frame, asks for reloads and selects or puts it away.
 *
 *   {"type": "Weapon", "triggerType": "Auto", "fireRate": 0.1, "clipSize": 30,
 *    "ammoType": 1, "EndPoint": {"object": "Rifle/Muzzle"}, "RayTrailTemplate": "Tracer",
 *    "FireAnimationClip": "fire", "FireAudioClip": "sounds/gun_shot_rifle.ogg", ...}
 *
 * FireAnimationClip and ReloadAnimationClip name states of the weapon's own
 * animator; their lengths stretch the fire animation to fireRate and the
 * reload animation to reloadTime ("fireSpeed", "reloadSpeed").
 *
 * The outcome left open by the design: a projectile shot that finds its pool
 * empty (every projectile still in flight) skips the projectiles it cannot
 * take; the round is spent all the same.
 *
 * Each shot and reload writes a `weapon` line to the event trace.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Sprite.h"
#include "game/weapons/ActiveTrail.h"
#include "game/weapons/AdvancedSettings.h"

namespace fw {

class AmmoDisplay;
class Animator;
class AudioSource;
class Projectile;
class WeaponManager;

enum class TriggerType { Auto = 0, Manual = 1 };
enum class WeaponType { Raycast = 0, Projectile = 1 };
enum class WeaponState { Idle = 0, Firing = 1, Reloading = 2 };

class Weapon : public Component {
 public:
  static constexpr int kTrailPoolSize = 16;
  static constexpr float kTrailSpeed = 50;  // units per second
  static constexpr float kTrailLifetime = 0.3f;
  static constexpr int kIgnoredLayer = 9;  // the player's own body and weapons

  TriggerType triggerType = TriggerType::Manual;
  WeaponType weaponType = WeaponType::Raycast;
  float fireRate = 0.5f;
  float reloadTime = 2;
  int clipSize = 4;
  float damage = 1;
  int ammoType = -1;
  TemplateRef projectileTemplate;
  float projectileLaunchForce = 200;
  Ref<SceneObject> EndPoint;
  AdvancedSettings advancedSettings;
  std::string FireAnimationClip;
  std::string ReloadAnimationClip;
  Asset<AudioClip> FireAudioClip;
  Asset<AudioClip> ReloadAudioClip;
  TemplateRef RayTrailTemplate;
  Asset<Sprite> weaponIcon;
  Ref<fw::AmmoDisplay> AmmoDisplay;

  static void describe(TypeBuilder<Weapon>& t);

  bool triggerDown() const { return m_TriggerDown; }
  // Writing false also re-arms a manual trigger.
  void triggerDown(bool down);
  WeaponState CurrentState() const { return m_CurrentState; }
  int ClipContent() const { return m_ClipContent; }
  WeaponManager* Owner() const { return m_Owner.get(); }

  void onCreate() override;
  void onFrame() override;

  void PickedUp(WeaponManager& c);
  void Selected();
  void PutAway();
  void Fire();
  void Reload();
  void ReturnProjecticle(Projectile& p);
  Vec3 GetCorrectedMuzzlePlace() const;

  // For tools and tests.
  const std::vector<ActiveTrail>& activeTrails() const { return m_ActiveTrails; }
  size_t projectilesInPool() const { return m_PoolCount; }
  size_t projectilePoolCapacity() const { return m_ProjectilePool.size(); }

 private:
  void UpdateControllerState();
  void RaycastShot();
  void ProjectileShot();
  int stock() const;
  void refreshLabel(int amount, int magazine) const;
  void updateDisplay() const;
  float stateLength(const std::string& state) const;
  void traceAction(const char* action) const;

  Ref<WeaponManager> m_Owner;
  Ref<Animator> m_Animator;
  WeaponState m_CurrentState = WeaponState::Idle;
  bool m_ShotDone = false;
  float m_ShotTimer = -1;
  bool m_TriggerDown = false;
  int m_ClipContent = 0;
  Ref<AudioSource> m_Source;
  std::vector<ActiveTrail> m_ActiveTrails;
  // A fixed ring: the weapon's projectiles, idle ones from m_PoolFront on.
  std::vector<Ref<Projectile>> m_ProjectilePool;
  size_t m_PoolFront = 0;
  size_t m_PoolCount = 0;
  int32_t fireNameHash = 0;
  int32_t reloadNameHash = 0;
};

}  // namespace fw
