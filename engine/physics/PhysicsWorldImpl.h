/*
 * The Bullet side of the physics world. Private to the .cpp files of
 * engine/physics: nothing outside this folder includes it, so no Bullet type
 * reaches the game.
 *
 * Every collider and body switched on has a record here. A body is one
 * btRigidBody whose compound shape holds the solid colliders it owns (its
 * "parts"); triggers, static colliders and character movers are Bullet
 * objects of their own. Bullet objects point back at their record through
 * their user pointer (user index says which kind of record).
 */
#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace fw::detail {

inline btVector3 toBt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 toFw(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion toBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat toFw(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }

enum RecordKind : int { kNoRecord = 0, kColliderRecord = 1, kBodyRecord = 2 };

// A Bullet shape built from a ColliderShape at one scale, with what it
// points into and the plain numbers the exact overlap tests use.
struct BulletShape {
  ColliderShape::Kind kind = ColliderShape::Kind::Box;
  std::vector<btScalar> points;
  std::vector<int> indices;
  std::vector<float> heights;
  std::unique_ptr<btTriangleIndexVertexArray> mesh;
  // Declared last so it goes first: it points into the members above.
  std::unique_ptr<btCollisionShape> shape;  // null: collides with nothing
  // From the collider's frame (object pose moved to its centre) to the
  // shape's own frame.
  btTransform offset = btTransform::getIdentity();
  Vec3 scale{1};
  Vec3 halfExtents{0};
  float radius = 0;
  float halfLength = 0;  // capsule: half the straight part
  int axis = 1;
  // Height field numbers in the shape's frame.
  int samplesX = 0, samplesZ = 0;
  float spacingX = 1, spacingZ = 1, heightScale = 1, heightMid = 0;
  float lowY = 0, highY = 0;  // the field's height range in its frame
  float volume = 0;
};

struct BodyRecord;

struct ColliderRecord {
  Collider* collider = nullptr;
  uint64_t seq = 0;
  size_t slot = 0;
  bool mover = false;
  // The body whose compound holds this collider.
  BodyRecord* owner = nullptr;
  // The body this collider moves with: the owner, or the body a trigger follows.
  BodyRecord* attached = nullptr;
  BulletShape shape;
  // Own Bullet object (static colliders, triggers, movers).
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btDefaultMotionState> motion;
  // What the last sync saw, with the transforms' change counts then (see
  // Transform::changeCount): an unchanged count means an unchanged placement.
  Mat4 seen{0};
  uint32_t seenChanges = 0;
  Mat4 seenRelative{0};
  // A part: its body's placement when seenRelative was checked.
  Mat4 seenOwner{0};
  uint32_t seenOwnerChanges = 0;
  const Transform* seenParent = nullptr;
  int seenLayer = -1;
  int partIndex = -1;  // child index in the owner's compound
  bool needsBuild = true;
  bool warned = false;

  bool trigger() const { return !mover && collider->isTrigger(); }
  int layer() const { return collider->object().layer(); }
};

struct BodyRecord {
  RigidBody* body = nullptr;
  uint64_t seq = 0;
  size_t slot = 0;
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btDefaultMotionState> motion;
  // Every collider attached to the body (parts and following triggers).
  std::vector<ColliderRecord*> members;
  // Compound child i is parts[i].
  std::vector<ColliderRecord*> parts;
  // Centre of mass in the object's frame (rotation, no scale).
  Vec3 comLocal{0};
  uint32_t layerBits = 0;
  Mat4 seen{0};
  uint32_t seenChanges = 0;
  Vec3 builtScale{1};
  bool needsBuild = true;
  bool kinematic = false;
  Vec3 preVelocity{0};
};

// A pair of colliders in contact after a step; a.seq < b.seq.
struct ContactPair {
  ColliderRecord* a = nullptr;
  ColliderRecord* b = nullptr;
  uint64_t seqA = 0, seqB = 0;  // a->seq and b->seq, kept here for sorting
  bool trigger = false;
  int count = 0;
  float minSeparation = 1e30f;
  std::array<ContactPoint, 4> points{};  // normals from b toward a
  Vec3 impulseOnA{0};
};

}  // namespace fw::detail

namespace fw {

struct PhysicsWorld::Impl {
  explicit Impl(World& w);
  ~Impl();

  // --- Structure ---
  detail::ColliderRecord* addCollider(Collider& c);
  void removeCollider(Collider& c);
  detail::BodyRecord* addBody(RigidBody& b);
  void removeBody(RigidBody& b);
  void markSubtree(SceneObject& root);
  // Builds what changed since the last call; cheap when nothing did.
  void prepare();
  void resolve(detail::ColliderRecord& c);
  void buildShape(detail::ColliderRecord& c);
  void buildBody(detail::BodyRecord& b);
  void buildOwnObject(detail::ColliderRecord& c);
  void dropOwnObject(detail::ColliderRecord& c);
  void dropBody(detail::BodyRecord& b);
  detail::BodyRecord* ownerBodyOf(const Collider& c) const;
  void refreshPairs(btCollisionObject& o);
  // Static objects sleep, so resting bodies on them cost nothing: one that
  // is new, moved or re-paired is awake for the next step only.
  void wakeStatic(detail::ColliderRecord& c);
  void sleepStatics();

  // --- Placement ---
  // The pose of a collider's frame (object pose moved to its centre).
  btTransform colliderFrame(const detail::ColliderRecord& c) const;
  btTransform bodyFrame(const detail::BodyRecord& b) const;
  // World transform of a collider's shape as the physics world has it now.
  btTransform shapeWorld(const detail::ColliderRecord& c) const;
  void sync();

  // --- Stepping and events ---
  void step(double dt);
  void writeBack();
  void limitSpin(detail::BodyRecord& b);
  void collectContacts(std::vector<detail::ContactPair>& out);
  void deliver(const std::vector<detail::ContactPair>& now);

  // --- Pair rules and query filters ---
  struct Side {
    detail::BodyRecord* body = nullptr;
    detail::ColliderRecord* collider = nullptr;
    bool moving = false;
    bool dynamic = false;
    bool trigger = false;
    uint32_t layers = 0;
  };
  Side side(const btCollisionObject* o) const;
  bool shouldPair(const btCollisionObject* a, const btCollisionObject* b) const;
  bool layersMeet(uint32_t a, uint32_t b) const;
  // The collider a Bullet object (and compound child or triangle index) stands for.
  detail::ColliderRecord* colliderOf(const btCollisionObject* o, int childIndex) const;
  // The Bullet object a collider is part of (null while it has none).
  static const btCollisionObject* bulletObjectOf(const detail::ColliderRecord& c);
  bool accepts(const detail::ColliderRecord& c, uint32_t mask, bool triggers) const {
    return (mask & (1u << c.layer())) && (triggers || !c.trigger());
  }
  bool objectMayPass(const btCollisionObject* o, uint32_t mask, bool triggers) const;
  bool hitTriggers(QueryTriggers q) const {
    return q == QueryTriggers::Include || (q == QueryTriggers::UseWorldDefault && queriesHitTriggers);
  }
  bool sphereTouches(const detail::ColliderRecord& c, const btVector3& centre, float radius) const;

  // --- Queries ---
  struct CastResult {
    detail::ColliderRecord* collider = nullptr;
    float fraction = 1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    int triangle = -1;
  };
  bool rayClosest(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers, CastResult& out);
  // Sweeps a convex shape; hits it would only slide along or leave are not hits.
  bool sweep(const btConvexShape& shape, const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
             const btCollisionObject* ignore, CastResult& out);
  // Calls fn(ColliderRecord&) for every accepted collider touching the sphere
  // until it returns false.
  template <class Fn>
  void forEachOverlap(const btVector3& centre, float radius, uint32_t mask, bool triggers, Fn&& fn);

  World& world;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  std::unique_ptr<btOverlapFilterCallback> filter;
  btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<detail::ColliderRecord>> colliders;
  std::vector<std::unique_ptr<detail::BodyRecord>> bodies;
  uint64_t nextSeq = 1;
  bool structureDirty = false;

  std::array<uint32_t, 32> matrix{};
  bool queriesHitTriggers = true;
  int maxSteps = 8;
  int stepsThisFrame = 0;
  uint64_t steps = 0;

  std::vector<detail::ColliderRecord*> wokenStatics;  // awake for the next step
  bool wakeAllStatics = false;                        // a body's pairs were made again

  std::vector<detail::ContactPair> pairs;    // in contact after the last step
  std::vector<detail::ContactPair> scratch;  // reused every step
  btNodeStack queryStack;                    // reused by overlaps
};

template <class Fn>
void PhysicsWorld::Impl::forEachOverlap(const btVector3& centre, float radius, uint32_t mask, bool triggers, Fn&& fn) {
  prepare();
  struct Visitor : btDbvt::ICollide {
    Visitor(Impl& i, const btVector3& c, float r, uint32_t m, bool t, Fn& f)
        : impl(i), centre(c), radius(r), mask(m), triggers(t), fn(f) {}
    Impl& impl;
    const btVector3& centre;
    float radius;
    uint32_t mask;
    bool triggers;
    Fn& fn;
    bool done = false;
    void test(detail::ColliderRecord& c) {
      if (!done && impl.accepts(c, mask, triggers) && impl.sphereTouches(c, centre, radius)) done = !fn(c);
    }
    void Process(const btDbvtNode* leaf) {
      if (done) return;
      const auto* o =
          static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(leaf->data)->m_clientObject);
      if (o->getUserIndex() == detail::kBodyRecord) {
        auto* b = static_cast<detail::BodyRecord*>(o->getUserPointer());
        if (!(b->layerBits & mask)) return;
        for (detail::ColliderRecord* p : b->parts) test(*p);
      } else if (o->getUserIndex() == detail::kColliderRecord) {
        test(*static_cast<detail::ColliderRecord*>(o->getUserPointer()));
      }
    }
    void Process(const btDbvtNode* n, btScalar) { Process(n); }
    bool Descent(const btDbvtNode*) { return !done; }
    bool AllLeaves(const btDbvtNode*) { return true; }
  };
  Visitor visitor(*this, centre, radius, mask, triggers, fn);
  const btDbvtVolume volume = btDbvtVolume::FromCR(centre, radius);
  for (btDbvt& set : broadphase.m_sets) {
    if (set.m_root) set.collideTVNoStackAlloc(set.m_root, volume, queryStack, visitor);
  }
}

}  // namespace fw
