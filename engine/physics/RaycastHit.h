/*
 * Results of ray casts and sweeps (PhysicsWorld::raycast, sphereCast), and
 * the light hit record of segment casts for particles.
 *
 *   RaycastHit hit;
 *   if (physics.raycast(eye, forward, hit, 50)) use(hit.bodyObject());
 */
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fw {

class Collider;
class RigidBody;
class SceneObject;

struct RaycastHit {
  Vec3 point{0};
  Vec3 normal{0};      // faces the ray's origin
  float distance = 0;  // from the origin along the ray
  Ref<Collider> collider;
  Ref<RigidBody> rigidBody;  // null for a static collider
  int triangleIndex = -1;    // meshes and terrain

  explicit operator bool() const { return bool(collider); }
  // The body's object, or the collider's own when it has no body.
  SceneObject* bodyObject() const;
};

// A hit of a segment cast: raw pointers, valid until the end of the frame
// (colliders are destroyed only at frame ends).
struct SegmentHit {
  Collider* collider = nullptr;
  Vec3 point{0};
  Vec3 normal{0};
  float fraction = 1;  // of the segment, where it was hit
};

}  // namespace fw
