/*
 * Runs a weapon as a small state machine of Idle, Firing and Reloading. Each frame
 * UpdateControllerState reads the state back from the animator, starts the automatic reload and
 * turns a held trigger into Fire, which sends rays or pooled projectiles. Rounds move from the
 * owner's stock into the clip in Reload and Selected, and leave it in Fire. PickedUp has to come
 * before Selected, since the stock is read through the owner. Tracers are borrowed from PoolSystem
 * and aged in onFrame, while projectiles live in a ring owned by the weapon.
 */
#include "game/weapons/Weapon.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/player/Controller.h"
#include "game/weapons/AmmoDisplay.h"
#include "game/weapons/ImpactManager.h"
#include "game/weapons/PoolSystem.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/Target.h"
#include "game/weapons/WeaponInfoUI.h"
#include "game/weapons/WeaponManager.h"
#include "packages/camerashake/CameraShaker.h"

namespace fw {

void Weapon::describe(TypeBuilder<Weapon>& t) {
  t.enumField("triggerType", &Weapon::triggerType, {{"Auto", TriggerType::Auto}, {"Manual", TriggerType::Manual}})
      .enumField("weaponType", &Weapon::weaponType,
                 {{"Raycast", WeaponType::Raycast}, {"Projectile", WeaponType::Projectile}})
      .field("fireRate", &Weapon::fireRate)
      .field("reloadTime", &Weapon::reloadTime)
      .field("clipSize", &Weapon::clipSize)
      .field("damage", &Weapon::damage)
      .field("ammoType", &Weapon::ammoType)
      .field("projectileTemplate", &Weapon::projectileTemplate)
      .field("projectileLaunchForce", &Weapon::projectileLaunchForce)
      .field("EndPoint", &Weapon::EndPoint)
      .field("advancedSettings", &Weapon::advancedSettings)
      .field("FireAnimationClip", &Weapon::FireAnimationClip)
      .field("ReloadAnimationClip", &Weapon::ReloadAnimationClip)
      .field("FireAudioClip", &Weapon::FireAudioClip)
      .field("ReloadAudioClip", &Weapon::ReloadAudioClip)
      .field("RayTrailTemplate", &Weapon::RayTrailTemplate)
      .field("weaponIcon", &Weapon::weaponIcon)
      .field("AmmoDisplay", &Weapon::AmmoDisplay);
}
FW_REGISTER_TYPE(Weapon);

// Releasing the trigger re-arms a manual weapon; holding it down does not.
void Weapon::triggerDown(bool down) {
  m_TriggerDown = down;
  if (!down) m_ShotDone = false;
}

void Weapon::onCreate() {
  fireNameHash = Animator::stringToHash("fire");
  reloadNameHash = Animator::stringToHash("reload");
  m_Animator = object().getComponentInChildren<Animator>(true);
  m_Source = object().getComponentInChildren<AudioSource>(true);
  // The clip starts full without taking anything from the owner's stock.
  m_ClipContent = clipSize;
  // Room for every tracer a burst of shots can have in flight at once, so
  // firing never grows the list.
  m_ActiveTrails.reserve(size_t(kTrailPoolSize) * size_t(std::max(1, advancedSettings.projectilePerShot)));
  if (RayTrailTemplate) {
    if (PoolSystem* pools = PoolSystem::Instance()) pools->InitPool(RayTrailTemplate, kTrailPoolSize);
  }
  if (projectileTemplate) {
    // Enough for a full clip in flight, and for at least four shots: clipSize 2 with 3 projectiles
    // per shot gives max(4, 2) * 3 = 12.
    const int n = std::max(4, clipSize) * std::max(1, advancedSettings.projectilePerShot);
    m_ProjectilePool.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
      SceneObject& copy = world().instantiate(projectileTemplate);
      copy.setActive(false);
      m_ProjectilePool.emplace_back(copy.getComponent<Projectile>());
    }
    // The free projectiles are the m_PoolCount entries from m_PoolFront on, wrapping at the end;
    // at the start that is all of them.
    m_PoolFront = 0;
    m_PoolCount = m_ProjectilePool.size();
  }
}

void Weapon::onFrame() {
  UpdateControllerState();
  const float dt = float(world().time().deltaTime());
  if (m_ShotTimer > 0) m_ShotTimer -= dt;
  for (size_t i = 0; i < m_ActiveTrails.size();) {
    ActiveTrail& trail = m_ActiveTrails[i];
    trail.remainingTime -= dt;
    LineRenderer* line = trail.renderer.get();
    if (line) {
      const Vec3 step = trail.direction * kTrailSpeed * dt;
      for (Vec3& p : line->positions) p += step;
    }
    // Erasing moves the next tracer to index i, so i advances only when nothing was removed. A
    // tracer whose line is gone still ages out here.
    if (trail.remainingTime <= 0) {
      if (line) line->object().setActive(false);
      m_ActiveTrails.erase(m_ActiveTrails.begin() + std::ptrdiff_t(i));
      continue;
    }
    ++i;
  }
}

void Weapon::UpdateControllerState() {
  if (m_Animator && m_Owner && m_Owner->controller) {
    m_Animator->setFloat("speed", m_Owner->controller->Speed());
    m_Animator->setBool("grounded", m_Owner->controller->Grounded());
  }
  // Idle stands for any animator state other than "fire" and "reload". Without an animator the
  // weapon is therefore Idle again on the next frame, and fireRate alone paces the shots.
  WeaponState state = WeaponState::Idle;
  if (m_Animator) {
    const int32_t hash = m_Animator->currentState(0).shortNameHash;
    if (hash == fireNameHash) {
      state = WeaponState::Firing;
    } else if (hash == reloadNameHash) {
      state = WeaponState::Reloading;
    }
  }
  if (state != m_CurrentState) {
    const WeaponState old = m_CurrentState;
    // Stored before the check below, because Reload refuses to run unless the state is already
    // Idle.
    m_CurrentState = state;
    // The last round's fire animation is over: reload by itself.
    if (old == WeaponState::Firing && m_ClipContent == 0) Reload();
  }
  if (!m_TriggerDown) return;
  // An automatic weapon calls Fire on every frame the trigger is held and relies on the checks
  // there for its pace.
  if (triggerType == TriggerType::Manual) {
    if (m_ShotDone) return;
    m_ShotDone = true;  // the press is used up even when this call does not fire
  }
  Fire();
}

int Weapon::stock() const { return m_Owner ? m_Owner->GetAmmo(ammoType) : 0; }

void Weapon::refreshLabel(int amount, int magazine) const {
  if (WeaponInfoUI* ui = WeaponInfoUI::Instance()) ui->UpdateAmmoAmount(amount, magazine);
}

void Weapon::updateDisplay() const {
  if (AmmoDisplay) AmmoDisplay->UpdateAmount(m_ClipContent, clipSize);
}

void Weapon::traceAction(const char* action) const {
  EventTrace& trace = world().trace();
  if (!trace.enabled()) return;
  trace.emit("weapon", {{"action", action}, {"weapon", object().name()}, {"clip", m_ClipContent}, {"stock", stock()}});
}

void Weapon::Fire() {
  // A shot needs all three: no animation running, the pause since the last shot over, and a round
  // in the clip.
  if (m_CurrentState != WeaponState::Idle || m_ShotTimer > 0 || m_ClipContent <= 0) return;
  // A shot costs one round, however many rays or projectiles it sends.
  m_ClipContent -= 1;
  m_ShotTimer = fireRate;
  updateDisplay();
  refreshLabel(m_ClipContent, stock());
  // Set by hand because the animator's state is read back only in a later frame; until then this
  // blocks a second shot or a reload.
  m_CurrentState = WeaponState::Firing;
  if (m_Animator) m_Animator->setTrigger("fire");
  if (m_Source) {
    m_Source->pitch = world().random().range(0.7f, 1.0f);
    if (FireAudioClip) m_Source->playOneShot(FireAudioClip);
  }
  CameraShaker::Shake(0.2f, advancedSettings.screenShakeMultiplier * 0.05f);
  traceAction("fire");
  if (weaponType == WeaponType::Projectile) {
    ProjectileShot();
  } else {
    for (int i = 0; i < advancedSettings.projectilePerShot; ++i) RaycastShot();
  }
}

void Weapon::RaycastShot() {
  Controller* controller = Controller::Instance();
  Camera* camera = controller ? controller->MainCamera.get() : nullptr;
  if (!camera) return;
  // Turns the spread into a share of the view: 2 degrees at a field of view of 60 gives about
  // 0.033, so the ray passes within 0.033 of the viewport centre (0.5, 0.5).
  const float spreadRatio = advancedSettings.spreadAngle / camera->fieldOfView;
  const Vec2 s = world().random().insideUnitCircle() * spreadRatio;
  const Ray ray = camera->viewportPointToRay(Vec3(0.5f + s.x, 0.5f + s.y, 0.5f));
  // Where the tracer ends on a miss. The ray itself reaches further, to 1000, so a hit at 600
  // moves the end out to the hit point.
  Vec3 end = ray.origin + ray.direction * 200.0f;

  RaycastHit hit;
  auto& physics = world().system<PhysicsWorld>();
  // The mask has every bit set except that of kIgnoredLayer, and trigger colliders do not stop the
  // shot.
  if (physics.raycast(ray.origin, ray.direction, hit, 1000, ~(1u << kIgnoredLayer), QueryTriggers::Ignore)) {
    SceneObject& hitObject = hit.collider->object();
    // The shared material is needed here, as ImpactManager finds its settings by the material's
    // address.
    const MeshRenderer* renderer = hitObject.getComponentInChildren<MeshRenderer>();
    const Material* material = renderer ? renderer->sharedMaterial().get() : nullptr;
    if (ImpactManager* impacts = ImpactManager::Instance()) impacts->PlayImpact(hit.point, hit.normal, material);
    // A close hit keeps the far end, so the tracer does not collapse in
    // front of the camera.
    if (hit.distance > 5) end = hit.point;
    // Damage needs both the "Enemy" tag and a Target on the very object that carries the collider;
    // parents are not searched.
    if (hitObject.compareTag("Enemy")) {
      if (Target* target = hitObject.getComponent<Target>()) target->Got(damage);
    }
  }

  // Impact and damage are done by now, so a missing template, pool or line costs only the tracer.
  if (!RayTrailTemplate) return;
  PoolSystem* pools = PoolSystem::Instance();
  LineRenderer* line = pools ? pools->GetInstance<LineRenderer>(RayTrailTemplate) : nullptr;
  if (!line) return;
  const Vec3 start = GetCorrectedMuzzlePlace();
  line->object().setActive(true);
  line->setPositionCount(2);
  line->setPosition(0, start);
  line->setPosition(1, end);
  const Vec3 d = end - start;
  const float len = glm::length(d);
  // If start and end coincide there is nothing to normalize, so the ray's direction is used
  // instead of dividing by zero.
  m_ActiveTrails.push_back({line, len > 1e-6f ? d / len : ray.direction, kTrailLifetime});
}

void Weapon::ProjectileShot() {
  const Vec3 forward = EndPoint ? EndPoint->transform().forward() : transform().forward();
  for (int i = 0; i < advancedSettings.projectilePerShot; ++i) {
    // The deviation is at most half the spread. The tangent turns it into an offset at unit
    // distance: a spread of 10 allows 5 degrees, about 0.087.
    const float angle = world().random().range(0.0f, advancedSettings.spreadAngle * 0.5f);
    const Vec2 c = world().random().insideUnitCircle() * std::tan(glm::radians(angle));
    const Vec3 direction = glm::normalize(forward + Vec3(c.x, c.y, 0));
    // Every projectile still in flight: the rest of this shot is skipped.
    if (m_PoolCount == 0) return;
    Ref<Projectile> p = m_ProjectilePool[m_PoolFront];
    m_PoolFront = (m_PoolFront + 1) % m_ProjectilePool.size();
    --m_PoolCount;
    // An empty entry launches nothing, and the shot goes on with the next projectile.
    if (!p) continue;
    p->object().setActive(true);
    p->Launch(*this, direction, projectileLaunchForce);
  }
}

// Appends behind the last free entry: with 12 places, front 5 and 9 free, the projectile goes to
// (5 + 9) % 12 = 2. When every place is already free the call is ignored, so the count never
// exceeds the ring.
void Weapon::ReturnProjecticle(Projectile& p) {
  if (m_ProjectilePool.empty() || m_PoolCount >= m_ProjectilePool.size()) return;
  m_ProjectilePool[(m_PoolFront + m_PoolCount) % m_ProjectilePool.size()] = &p;
  ++m_PoolCount;
}

// The muzzle is seen through WeaponCamera but shots fly in the view of MainCamera. Projecting it
// to the screen with the one and back into the world with the other gives the point where the main
// view shows the muzzle. If either camera is missing, the plain muzzle position is used.
Vec3 Weapon::GetCorrectedMuzzlePlace() const {
  const Vec3 muzzle = EndPoint ? EndPoint->transform().position() : transform().position();
  Controller* controller = Controller::Instance();
  if (!controller || !controller->WeaponCamera || !controller->MainCamera) return muzzle;
  const Vec3 screen = controller->WeaponCamera->worldToScreenPoint(muzzle);
  return controller->MainCamera->screenToWorldPoint(screen);
}

void Weapon::Reload() {
  if (m_CurrentState != WeaponState::Idle || m_ClipContent == clipSize) return;
  const int available = stock();
  if (available == 0) {
    // An empty weapon is no longer shown in the hand.
    object().setActive(false);
    return;
  }
  if (ReloadAudioClip && m_Source) {
    m_Source->pitch = world().random().range(0.7f, 1.0f);
    m_Source->playOneShot(ReloadAudioClip);
  }
  // Takes what is missing or what is left, whichever is less: 12 of 30 in the clip and a stock of
  // 10 gives 10, so the clip holds 22. The rounds count at once; the Reloading state keeps them
  // from being fired.
  const int n = std::min(available, clipSize - m_ClipContent);
  m_CurrentState = WeaponState::Reloading;
  m_ClipContent += n;
  updateDisplay();
  if (m_Animator) m_Animator->setTrigger("reload");
  // Must precede the label and the trace, which both read the stock again.
  if (m_Owner) m_Owner->ChangeAmmo(ammoType, -n);
  refreshLabel(m_ClipContent, stock());
  traceAction("reload");
}

// Looks in the controller's first layer only. A result of 0 means the length is unknown, and
// Selected then leaves the speed parameter alone.
float Weapon::stateLength(const std::string& state) const {
  if (state.empty() || !m_Animator || !m_Animator->controller) return 0;
  const AnimatorController& c = *m_Animator->controller;
  if (c.layers().empty()) return 0;
  const int index = c.stateIndex(0, Animator::stringToHash(state));
  return index < 0 ? 0 : c.layers()[0].states[size_t(index)].length;
}

void Weapon::Selected() {
  const int available = stock();
  // Shown if there is a round in either the clip or the stock; only a weapon with neither stays
  // hidden.
  object().setActive(available != 0 || m_ClipContent != 0);
  if (m_Animator) {
    // Fits the animation into the time between shots: a length of 1 s with fireRate 0.5 gives a
    // speed of 2. The check on fireRate also avoids a division by zero.
    if (const float len = stateLength(FireAnimationClip); len > 0 && fireRate > 0)
      m_Animator->setFloat("fireSpeed", len / fireRate);
    if (const float len = stateLength(ReloadAnimationClip); len > 0 && reloadTime > 0)
      m_Animator->setFloat("reloadSpeed", len / reloadTime);
  }
  // Drops any press or state left from before the switch, so a trigger held earlier does not fire
  // the newly selected weapon.
  m_TriggerDown = false;
  m_CurrentState = WeaponState::Idle;
  m_ShotDone = false;
  refreshLabel(m_ClipContent, available);
  updateDisplay();
  // An empty clip is filled directly from the stock, without the reload animation or its sound.
  if (m_ClipContent == 0 && available != 0) {
    const int n = std::min(available, clipSize);
    m_ClipContent += n;
    updateDisplay();
    if (m_Owner) m_Owner->ChangeAmmo(ammoType, -n);
  }
  if (m_Animator) m_Animator->setTrigger("selected");
}

// Until this has run, stock() is 0, so Reload and Selected find no rounds to take.
void Weapon::PickedUp(WeaponManager& c) { m_Owner = &c; }

void Weapon::PutAway() {
  if (m_Animator) m_Animator->resetToDefaults();
  // The lines belong to the pool, not to the weapon, so each is switched off before the list is
  // cleared; afterwards the weapon no longer knows them and could not end them.
  for (ActiveTrail& trail : m_ActiveTrails)
    if (trail.renderer) trail.renderer->object().setActive(false);
  m_ActiveTrails.clear();
}

}  // namespace fw
