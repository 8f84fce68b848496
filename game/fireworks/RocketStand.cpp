#include "game/fireworks/RocketStand.h"

#include "engine/physics/PhysicsWorld.h"

#include <array>
#include <cmath>

namespace fw {

namespace {
// Set down a hair above the ground, so the fins do not start inside it.
constexpr float kClearance = 0.01f;
// Room a standing rocket's fins need around its axis.
constexpr float kFinReach = 0.15f;
// Where to look for ground beside the hand when another rocket stands below
// it: the spot itself, then two rings of eight, a little over a fin span apart.
constexpr float kRingStep = 0.3f;
constexpr int kPerRing = 8;
constexpr int kRings = 2;
}  // namespace

void RocketStand::describe(TypeBuilder<RocketStand>& t) {
  t.field("standHeight", &RocketStand::standHeight).field("groundReach", &RocketStand::groundReach);
}
FW_REGISTER_TYPE(RocketStand);

std::optional<Vec3> RocketStand::freeGroundBelow(Vec3 from) const {
  uint32_t mask = kDefaultRaycastLayers;
  // The player who sets it down is not the ground.
  if (const int player = world().layers().layer("Player"); player >= 0) mask &= ~(1u << player);
  PhysicsWorld& physics = world().system<PhysicsWorld>();
  const Transform& self = transform();
  auto anotherRocket = [&](const Collider& c) {
    const SceneObject& body = c.bodyObject();
    return !c.transform().isChildOf(self) && body.getComponent<RocketStand>() != nullptr;
  };
  for (const RaycastHit& hit : physics.raycastAll(from, -kVecUp, groundReach, mask, QueryTriggers::Ignore)) {
    if (hit.collider->transform().isChildOf(self)) continue;
    if (anotherRocket(*hit.collider)) return std::nullopt;
    // Another rocket's fins right beside the spot.
    for (const Collider* c :
         physics.overlapSphere(hit.point + kVecUp * kFinReach, kFinReach, mask, QueryTriggers::Ignore))
      if (anotherRocket(*c)) return std::nullopt;
    return hit.point;
  }
  return std::nullopt;
}

void RocketStand::onCreate() {
  Transform& t = transform();
  const Vec3 hand = t.position();
  // The rocket's up axis along the hand's heading; its up axis serves when
  // the hand points straight up or down.
  Vec3 heading(t.forward().x, 0, t.forward().z);
  if (glm::length(heading) < 1e-3f) heading = Vec3(t.up().x, 0, t.up().z);
  if (glm::length(heading) < 1e-3f) heading = kVecForward;
  heading = glm::normalize(heading);
  const Quat upright = lookRotation(kVecUp, heading);

  std::optional<Vec3> feet = freeGroundBelow(hand);
  for (int ring = 1; ring <= kRings && !feet; ++ring) {
    for (int k = 0; k < kPerRing && !feet; ++k) {
      // Starting straight ahead of the hand, away from whoever holds it.
      const Quat turn = angleAxis(360.0f * float(k) / kPerRing, kVecUp);
      feet = freeGroundBelow(hand + turn * heading * (kRingStep * float(ring)));
    }
  }
  const Vec3 at = feet ? *feet + kVecUp * (standHeight + kClearance) : hand;
  t.setPositionAndRotation(at, upright);
  if (RigidBody* body = getComponent<RigidBody>()) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
}

}  // namespace fw
