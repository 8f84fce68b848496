/*
 * What a component's onCollision / onCollisionExit receives: the contact
 * between one of its object's colliders and another collider, seen from its
 * own side.
 *
 *   void onCollision(const Collision& c) override {
 *     if (c.object->compareTag("Terrain")) startRoutine("petasantimer");
 *   }
 *
 * Collisions are reported after the physics step that made or ended them,
 * for every pair of colliders (a body with two colliders on the floor gets
 * two). A contact begins where at least one side is a dynamic body; a
 * kinematic or static pair never collides. Events go to the components of
 * the collider's own object and, when the collider belongs to a body on
 * another object, to that object's components too.
 */
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fw {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
  Vec3 point{0};
  // Points from the other collider toward this one.
  Vec3 normal{0, 1, 0};
  // Negative while the shapes overlap.
  float separation = 0;
};

struct Collision {
  // The other side.
  Ref<Collider> collider;
  Ref<SceneObject> object;   // the other collider's own object
  Ref<RigidBody> rigidBody;  // the body it belongs to; null when static
  // This side.
  Ref<Collider> thisCollider;
  // This side's velocity minus the other's, as they met (before the step
  // that made the contact); zero on exit events.
  Vec3 relativeVelocity{0};
  // Total impulse the contact pushed this side with during the step.
  Vec3 impulse{0};
  // Empty on exit events.
  std::vector<ContactPoint> contacts;

  Vec3 normal() const { return contacts.empty() ? Vec3(0, 1, 0) : contacts.front().normal; }
  Vec3 point() const { return contacts.empty() ? Vec3(0) : contacts.front().point; }
};

}  // namespace fw
