/*
 * Gives each body in reach at most one impulse per call, and drops calls that follow the last
 * accepted one too closely.
 */
#include "game/fireworks/ExplosionAreaPush.h"

#include <algorithm>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace fw {

void ExplosionAreaPush::push(float radius, float power, float upwardsModifier) {
  const double now = world().time().time();
  // A negative mark means no push yet. After a push at 10.0 s, a call at 10.2 s is skipped and
  // leaves the mark alone; one at 10.25 s passes.
  if (lastPushAt_ >= 0 && now - lastPushAt_ < kRepeatGap) return;
  lastPushAt_ = now;
  const Vec3 centre = transform().position();
  std::vector<RigidBody*> pushed;
  int reached = 0;
  for (Collider* c : world().system<PhysicsWorld>().overlapSphere(centre, radius)) {
    RigidBody* body = c->attachedRigidBody();
    // A body with several colliders is pushed once.
    if (!body || std::find(pushed.begin(), pushed.end(), body) != pushed.end()) continue;
    pushed.push_back(body);
    const Vec3 given = body->addExplosionForce(power, centre, radius, upwardsModifier, ForceMode::Impulse);
    // Bodies given a zero impulse are not counted.
    if (given != Vec3(0)) ++reached;
  }
  lastPushed_ = reached;
}

}  // namespace fw
