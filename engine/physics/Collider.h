/*
 * The shape of a scene object for physics: the base of BoxCollider,
 * SphereCollider, CapsuleCollider, MeshCollider, TerrainCollider and the
 * CharacterMover's capsule.
 *
 * A collider belongs to the nearest enabled RigidBody on its object or above
 * it, and moves with that body; a collider without a body is static (moving
 * its object from code moves it, but nothing pushes it). A trigger collider
 * takes part in no collision: it reports onTriggerEnter / onTriggerExit to
 * the components of both objects instead.
 *
 *   auto& box = o.addComponent<BoxCollider>();
 *   box.setSize({2, 1, 2});
 *   box.setTrigger(true);
 *
 * Switching the collider or its object off takes it out of the physics world;
 * contacts it had end without exit events. `centre` is in the object's own
 * space; sizes scale with the object's scale.
 */
#pragma once

#include <span>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class RigidBody;

namespace detail {
struct ColliderRecord;
}

// What a collider looks like to the physics world, in the object's own space
// (before its scale).
struct ColliderShape {
  enum class Kind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh, HeightField };
  Kind kind = Kind::Box;
  Vec3 centre{0};
  Vec3 halfExtents{0.5f};  // Box
  float radius = 0.5f;     // Sphere, Capsule
  float height = 2;        // Capsule: end to end, caps included
  int axis = 1;            // Capsule: 0 x, 1 y, 2 z
  // Meshes (kept alive by the collider while it is in the world).
  std::span<const Vec3> vertices;
  std::span<const int> indices;  // three per triangle; TriangleMesh only
  // HeightField: samplesX × samplesZ heights, row by row along x, spanning
  // `size` (x and z extents; heights are multiplied by size.y) from the
  // object's origin toward +x and +z.
  std::span<const float> heights;
  int samplesX = 0;
  int samplesZ = 0;
  Vec3 size{0};
  // Whether the shape is upright and unscaled whatever its object's
  // rotation and scale (the character mover's capsule).
  bool upright = false;
};

class Collider : public Component {
 public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  Vec3 centre() const { return centre_; }
  void setCentre(Vec3 centre);

  // The body this collider moves with; null for a static collider.
  RigidBody* attachedRigidBody() const;
  // The body's object, or the collider's own when it has none: what a hit
  // "is" for the game.
  SceneObject& bodyObject() const;
  // Whether the collider is in the physics world now.
  bool inPhysicsWorld() const { return record_ != nullptr; }

  // World-space bounding box (empty box at the object when not in the world).
  Vec3 boundsMin() const;
  Vec3 boundsMax() const;

  virtual ColliderShape shape() const = 0;
  virtual bool isCharacterMover() const { return false; }

  void onEnable() override;
  void onDisable() override;

  static void describe(TypeBuilder<Collider>& t) {
    t.field("isTrigger", &Collider::isTrigger_).field("centre", &Collider::centre_);
  }

 protected:
  // Subclasses call this when the shape's fields change.
  void shapeChanged();

 private:
  friend struct detail::ColliderRecord;
  friend class PhysicsWorld;
  bool isTrigger_ = false;
  Vec3 centre_{0};
  detail::ColliderRecord* record_ = nullptr;
};

}  // namespace fw
