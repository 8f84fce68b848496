/*
 * The physics of one world (Bullet underneath; nothing of it shows here).
 * Made on first use by world.system<PhysicsWorld>(), which every collider and
 * body does when it is switched on.
 *
 *   PhysicsWorld& physics = world.system<PhysicsWorld>();
 *   for (Collider* c : physics.overlapSphere(centre, radius))
 *     if (RigidBody* rb = c->getComponent<RigidBody>()) rb->addExplosionForce(power, centre, radius, 3);
 *   RaycastHit hit;
 *   if (physics.raycast(eye, forward, hit, 50, ~(1u << 2))) ...
 *
 * Stepping: every fixed step of the world (0.02 s) brings moved transforms
 * in (kinematic bodies follow, dynamic ones are teleported, static colliders
 * move), steps the simulation with gravity (0, -9.81, 0), writes dynamic
 * bodies' poses to their transforms, then delivers collision and trigger
 * events (exits first, then enters; see Collision.h). At most
 * maxStepsPerFrame() steps run in one frame; the time beyond is dropped so a
 * slow frame cannot snowball.
 *
 * Layers: 32, named by the world's layer table. Two colliders meet only when
 * the collision matrix lets their layers meet (all pairs by default). A
 * body's colliders act as one: the body meets a layer when any of them does.
 *
 * Queries see the placements as of the last step; the world also brings
 * moved transforms in before particles simulate, and syncTransforms() does
 * it at once. Triggers are found or not per query: QueryTriggers::Include,
 * Ignore, or UseWorldDefault (queriesHitTriggers(), true unless set).
 * Colliders returned as raw pointers stay valid until the end of the frame.
 *
 * Cheap queries for many small movers (particles), no allocation per call:
 *   SegmentHit hit;
 *   if (physics.segmentCast(previous, next, particleRadius, hit, mask))
 *     ... hit.collider->bodyObject() was touched at hit.point ...
 *   Collider* found[16];
 *   int n = physics.overlapSphere(p, r, found, mask);   // fills at most 16
 * A segment cast with radius 0 is a ray; with a radius it sweeps a sphere.
 */
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/WorldSystem.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/RigidBody.h"

namespace fw {

class World;

enum class QueryTriggers { UseWorldDefault, Ignore, Include };

inline constexpr uint32_t kAllLayers = 0xffffffffu;
// Every layer but 2, "Ignore Raycast".
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr float kInfiniteDistance = std::numeric_limits<float>::infinity();

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // --- Settings ---
  Vec3 gravity() const;
  void setGravity(Vec3 g);
  int maxStepsPerFrame() const;
  void setMaxStepsPerFrame(int steps);
  bool queriesHitTriggers() const;
  void setQueriesHitTriggers(bool on);

  // --- Layers ---
  bool layersCollide(int a, int b) const;
  void setLayersCollide(int a, int b, bool collide);
  // The layers that `layer` meets, as a mask.
  uint32_t collisionMask(int layer) const;

  // --- Queries ---
  // Nearest hit along the ray within maxDistance. A ray that starts inside a
  // convex collider does not hit that collider.
  bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
               uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  // Every hit, nearest first.
  std::vector<RaycastHit> raycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfiniteDistance,
                                     uint32_t layerMask = kDefaultRaycastLayers,
                                     QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  // Nearest hit of a sphere of `radius` moved from origin along direction.
  bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance = kInfiniteDistance,
                  uint32_t layerMask = kDefaultRaycastLayers, QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  // Every collider touching the sphere, each once.
  std::vector<Collider*> overlapSphere(Vec3 centre, float radius, uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  // The same into the caller's buffer: fills at most results.size() and
  // returns how many it filled.
  int overlapSphere(Vec3 centre, float radius, std::span<Collider*> results, uint32_t layerMask = kAllLayers,
                    QueryTriggers triggers = QueryTriggers::UseWorldDefault);
  // Nearest collider a point (radius 0) or small sphere touches on its way
  // from `from` to `to`. No allocation.
  bool segmentCast(Vec3 from, Vec3 to, float radius, SegmentHit& hit, uint32_t layerMask = kAllLayers,
                   QueryTriggers triggers = QueryTriggers::UseWorldDefault);

  // Brings moved transforms, layers and changed shapes in now.
  void syncTransforms();

  // --- Counters ---
  uint64_t stepCount() const;
  int stepsThisFrame() const;
  size_t bodyCount() const;
  size_t colliderCount() const;

  // --- Used by the components of this layer ---
  void add(Collider& c);
  void remove(Collider& c);
  void changed(Collider& c);
  void add(RigidBody& b);
  void remove(RigidBody& b);
  void changed(RigidBody& b);
  CollisionFlags move(CharacterMover& mover, Vec3 delta);

  // --- WorldSystem ---
  int order() const override { return -100; }
  void input(World& world) override;
  void fixedStep(World& world, double dt) override;
  void simulate(World& world, double dt) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fw
