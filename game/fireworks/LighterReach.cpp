#include "game/fireworks/LighterReach.h"

#include <algorithm>

#include "engine/core/MathFunctions.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/fireworks/FireworkFuse.h"
#include "game/fireworks/LiveFuses.h"
#include "game/fireworks/PickUpControllerGas.h"

namespace fw {

FW_REGISTER_TYPE(LighterReach);

void LighterReach::describe(TypeBuilder<LighterReach>& t) {
  t.field("holder", &LighterReach::holder)
      .field("flame", &LighterReach::flame)
      .field("reach", &LighterReach::reach)
      .field("viewAngle", &LighterReach::viewAngle)
      .field("standOff", &LighterReach::standOff)
      .field("speed", &LighterReach::speed)
      .field("turnSpeed", &LighterReach::turnSpeed);
}

namespace {

// How far past the surface the aim goes, so the flame meets the firework
// and not its edge.
constexpr float kIntoBody = 0.01f;

bool partOf(const Collider& c, const Component& firework) { return c.transform().isChildOf(firework.transform()); }

// The first hit on `firework` along the segment, and whether anything else
// came before it.
struct Along {
  std::optional<Vec3> point;
  bool blocked = false;
};
Along castAt(PhysicsWorld& physics, Vec3 from, Vec3 to, const Component& firework, uint32_t mask) {
  const Vec3 d = to - from;
  const float length = glm::length(d);
  Along along;
  if (length < 1e-4f) return along;
  for (const RaycastHit& hit : physics.raycastAll(from, d / length, length + kIntoBody, mask, QueryTriggers::Ignore)) {
    if (!hit.collider) continue;
    if (partOf(*hit.collider, firework)) {
      along.point = hit.point;
      return along;
    }
    along.blocked = true;
  }
  return along;
}

// The rotation that turns direction a into direction b (both unit length).
Quat turnBetween(Vec3 a, Vec3 b) {
  const float d = glm::dot(a, b);
  if (d < -0.9999f) {
    const Vec3 side = std::abs(a.x) < 0.9f ? kVecRight : kVecUp;
    return glm::angleAxis(kPi, glm::normalize(glm::cross(a, side)));
  }
  return glm::normalize(Quat(1 + d, glm::cross(a, b)));
}

Quat turnTowards(Quat from, Quat to, float maxDegrees) {
  const float angle = angleBetween(from, to);
  if (angle <= maxDegrees || angle < 1e-3f) return to;
  return glm::slerp(from, to, maxDegrees / angle);
}

}  // namespace

std::optional<LighterReach::Aim> LighterReach::aimAt(const FireworkFuse& fuse, Vec3 eye, Vec3 from) {
  PhysicsWorld& physics = world().system<PhysicsWorld>();
  const uint32_t mask = flame->collisionMask();
  const Component& firework = fuse.firework();
  const Vec3 fusePoint = fuse.point();
  const Vec3 centre = firework.transform().position();
  // A fuse that sticks out of the firework: the flame goes along it, to
  // where it goes in.
  std::optional<Vec3> entry;
  if (glm::distance(fusePoint, centre) > 1e-4f) entry = castAt(physics, fusePoint, centre, firework, mask).point;
  const Vec3 target = entry ? *entry + glm::normalize(centre - fusePoint) * kIntoBody : fusePoint;
  const Along seen = castAt(physics, eye, target, firework, mask);
  if (seen.blocked) return std::nullopt;
  if (entry) {
    const Vec3 direction = glm::normalize(centre - fusePoint);
    return Aim{*entry - direction * standOff, direction};
  }
  // A fuse inside the firework's body (a rocket's tail): the hand comes in
  // from its rest, to the side that faces it.
  const Vec3 line = target - from;
  if (glm::length(line) < 1e-4f) return std::nullopt;
  const Vec3 direction = glm::normalize(line);
  const Along met = castAt(physics, from, target, firework, mask);
  const Vec3 surface = met.point ? *met.point : seen.point ? *seen.point : target;
  return Aim{surface - direction * standOff, direction};
}

void LighterReach::onLateFrame() {
  if (!holder || !holder->equipped || !holder->gunContainer || !holder->fpsCam || !flame) return;
  Transform& slot = holder->gunContainer->transform();
  Transform& self = transform();
  if (self.parent() != &slot) return;

  // The flame's place and axis in the lighter's own space.
  const Transform& nozzle = flame->transform();
  const Quat selfInverse = glm::inverse(self.rotation());
  const Vec3 flameOffset = selfInverse * (nozzle.position() - self.position());
  const Vec3 flameAxis = glm::normalize(selfInverse * nozzle.forward());

  // At rest the lighter sits at the slot's origin, unturned.
  Vec3 goalPosition = slot.position();
  Quat goalRotation = slot.rotation();
  const Transform& eye = holder->fpsCam->transform();
  const Vec3 restNozzle = slot.position() + slot.rotation() * flameOffset;
  for (const FireworkFuse* fuse : LiveFuses::inView(world(), eye, reach, viewAngle)) {
    const std::optional<Aim> aim = aimAt(*fuse, eye.position(), restNozzle);
    if (!aim) continue;
    goalRotation = turnBetween(glm::normalize(slot.rotation() * flameAxis), aim->direction) * slot.rotation();
    goalPosition = aim->nozzle - goalRotation * flameOffset;
    break;
  }

  const float dt = float(world().time().deltaTime());
  const Quat slotInverse = glm::inverse(slot.rotation());
  const Vec3 localGoal = slot.inverseTransformPoint(goalPosition);
  self.setLocalPosition(moveTowards(self.localPosition(), localGoal, speed * dt));
  self.setLocalRotation(turnTowards(self.localRotation(), slotInverse * goalRotation, turnSpeed * dt));
}

}  // namespace fw
