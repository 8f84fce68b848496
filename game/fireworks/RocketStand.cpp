#include "game/fireworks/RocketStand.h"

#include "engine/physics/PhysicsWorld.h"

namespace fw {

namespace {
// Set down a hair above the ground, so the fins do not start inside it.
constexpr float kClearance = 0.01f;
}  // namespace

void RocketStand::describe(TypeBuilder<RocketStand>& t) {
  t.field("standHeight", &RocketStand::standHeight).field("groundReach", &RocketStand::groundReach);
}
FW_REGISTER_TYPE(RocketStand);

void RocketStand::onCreate() {
  Transform& t = transform();
  const Vec3 hand = t.position();
  // The rocket's up axis along the hand's heading; its up axis serves when
  // the hand points straight up or down.
  Vec3 heading(t.forward().x, 0, t.forward().z);
  if (glm::length(heading) < 1e-3f) heading = Vec3(t.up().x, 0, t.up().z);
  if (glm::length(heading) < 1e-3f) heading = kVecForward;
  const Quat upright = lookRotation(kVecUp, glm::normalize(heading));

  Vec3 at = hand;
  uint32_t mask = kDefaultRaycastLayers;
  // The player who sets it down is not the ground.
  if (const int player = world().layers().layer("Player"); player >= 0) mask &= ~(1u << player);
  PhysicsWorld& physics = world().system<PhysicsWorld>();
  for (const RaycastHit& hit : physics.raycastAll(hand, -kVecUp, groundReach, mask, QueryTriggers::Ignore)) {
    if (hit.collider->transform().isChildOf(t)) continue;
    at = hit.point + kVecUp * (standHeight + kClearance);
    break;
  }
  t.setPositionAndRotation(at, upright);
  if (RigidBody* body = getComponent<RigidBody>()) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
}

}  // namespace fw
