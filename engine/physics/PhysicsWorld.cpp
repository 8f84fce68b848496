#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathFunctions.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace fw {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::ContactPair;
using detail::toBt;
using detail::toFw;

namespace {

// A pair starts touching within kEnterDistance and stays touching while any
// point of its manifold is within kStayDistance, so resting contacts do not
// flicker between enter and exit.
constexpr float kEnterDistance = 0.005f;
// With a gap of 0.01 a new pair is not reported yet, while a pair that already touches is kept.
// Only past 0.02 does it end.
constexpr float kStayDistance = 0.02f;

// Bullet asks this once when two boxes start to overlap and then keeps the pair cached, so a
// change to anything shouldPair() reads needs refreshPairs() to take effect.
struct PairFilter : btOverlapFilterCallback {
  explicit PairFilter(const PhysicsWorld::Impl* impl) : impl(impl) {}
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    return impl->shouldPair(static_cast<const btCollisionObject*>(a->m_clientObject),
                            static_cast<const btCollisionObject*>(b->m_clientObject));
  }
  const PhysicsWorld::Impl* impl;
};

// Removes in constant time by moving the last record into the gap, so list order is not stable.
// With 5 items, removing slot 1 puts the item from slot 4 at slot 1. The record is destroyed here,
// so every pointer to it must be gone before the call.
template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T* item) {
  const size_t slot = item->slot;
  if (slot + 1 != list.size()) {
    std::swap(list[slot], list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
}

float maxOf(Vec3 v) { return std::max(v.x, std::max(v.y, v.z)); }

bool pairLess(const ContactPair& x, const ContactPair& y) {
  if (x.seqA != y.seqA) return x.seqA < y.seqA;
  if (x.seqB != y.seqB) return x.seqB < y.seqB;
  return x.trigger < y.trigger;
}

bool sameKey(const ContactPair& x, const ContactPair& y) { return x.a == y.a && x.b == y.b && x.trigger == y.trigger; }

}  // namespace

// ================================================================ Impl: set-up

PhysicsWorld::Impl::Impl(World& w) : world(w) {
  filter = std::make_unique<PairFilter>(this);
  dynamics.getPairCache()->setOverlapFilterCallback(filter.get());
  dynamics.setGravity(btVector3(0, -9.81f, 0));
  // Static colliders are brought up to date when they move; only moving
  // bodies need their boxes refreshed every step.
  dynamics.setForceUpdateAllAabbs(false);
  // Each word is one layer's row of 32 bits; all ones means every layer meets every other until
  // setLayersCollide() clears a bit.
  matrix.fill(0xffffffffu);
}

// Bullet objects are taken out while the shapes they point at still exist. Clearing record_ lets
// components outlive this world without holding a dangling pointer.
PhysicsWorld::Impl::~Impl() {
  for (auto& c : colliders) {
    dropOwnObject(*c);
    c->collider->record_ = nullptr;
  }
  for (auto& b : bodies) {
    dropBody(*b);
    b->body->record_ = nullptr;
  }
}

// ================================================================ Impl: structure

ColliderRecord* PhysicsWorld::Impl::addCollider(Collider& c) {
  // Adding twice is harmless: the existing record is returned.
  if (c.record_) return c.record_;
  auto rec = std::make_unique<ColliderRecord>();
  rec->collider = &c;
  // Colliders and bodies draw from one counter. Unlike the slot, this number never changes, so it
  // serves as the sort key for parts and contact pairs.
  rec->seq = nextSeq++;
  rec->slot = colliders.size();
  rec->mover = c.isCharacterMover();
  ColliderRecord* raw = rec.get();
  colliders.push_back(std::move(rec));
  c.record_ = raw;
  structureDirty = true;
  return raw;
}

// Detaches the record from everything that points at it before swapRemove() frees it.
void PhysicsWorld::Impl::removeCollider(Collider& c) {
  ColliderRecord* rec = c.record_;
  if (!rec) return;
  dropOwnObject(*rec);
  // The body's compound holds this collider's shape, so the whole body is dropped now and built
  // again from its remaining parts.
  if (rec->owner) {
    dropBody(*rec->owner);
    rec->owner->needsBuild = true;
    structureDirty = true;
  }
  if (rec->attached) std::erase(rec->attached->members, rec);
  // Forgetting the pairs here means that a removed collider causes no exit event; it also keeps
  // deliver() from reading a freed record.
  std::erase_if(pairs, [&](const ContactPair& p) { return p.a == rec || p.b == rec; });
  c.record_ = nullptr;
  swapRemove(colliders, rec);
}

BodyRecord* PhysicsWorld::Impl::addBody(RigidBody& b) {
  if (b.record_) return b.record_;
  auto rec = std::make_unique<BodyRecord>();
  rec->body = &b;
  rec->seq = nextSeq++;
  rec->slot = bodies.size();
  BodyRecord* raw = rec.get();
  bodies.push_back(std::move(rec));
  b.record_ = raw;
  // Colliders below may have been static or part of a body further up, so each has to look for its
  // owner again.
  markSubtree(b.object());
  structureDirty = true;
  return raw;
}

// Frees the body's record after its members have let go of it; dropBody() first saves the velocity
// in the component.
void PhysicsWorld::Impl::removeBody(RigidBody& b) {
  BodyRecord* rec = b.record_;
  if (!rec) return;
  dropBody(*rec);
  for (ColliderRecord* m : rec->members) {
    // Its colliders turn static or join a body further up.
    dropOwnObject(*m);
    // resolve() drops and erases through these two pointers, so they must be cleared before the
    // record is freed.
    m->owner = nullptr;
    m->attached = nullptr;
    m->needsBuild = true;
  }
  structureDirty = true;
  b.record_ = nullptr;
  swapRemove(bodies, rec);
}

// Only marks registered colliders; the work waits for the next prepare(), so several changes in a
// row cost one rebuild.
void PhysicsWorld::Impl::markSubtree(SceneObject& root) {
  for (Collider* c : root.getComponentsInChildren<Collider>(true)) {
    if (c->record_) c->record_->needsBuild = true;
  }
  structureDirty = true;
}

// Walks from the collider's own object up to the root, so the nearest registered body wins. Bodies
// without a record are passed over.
BodyRecord* PhysicsWorld::Impl::ownerBodyOf(const Collider& c) const {
  for (const SceneObject* o = &c.object(); o; o = o->parent()) {
    for (const auto& comp : o->components()) {
      const auto* rb = dynamic_cast<const RigidBody*>(comp.get());
      if (rb && rb->record_) return rb->record_;
    }
  }
  return nullptr;
}

// The three passes depend on each other. resolve() settles owners and shapes and marks the bodies
// involved, buildBody() then needs those shapes, and buildOwnObject() comes last because it clears
// the collider's needsBuild flag.
void PhysicsWorld::Impl::prepare() {
  if (!structureDirty) return;
  for (auto& c : colliders) {
    if (c->needsBuild) resolve(*c);
  }
  for (auto& b : bodies) {
    if (b->needsBuild) buildBody(*b);
  }
  for (auto& c : colliders) {
    if (c->needsBuild) buildOwnObject(*c);
  }
  // Cleared only at the end, because dropBody() sets it again during the passes above.
  structureDirty = false;
}

void PhysicsWorld::Impl::resolve(ColliderRecord& c) {
  BodyRecord* body = c.mover ? nullptr : ownerBodyOf(*c.collider);
  BodyRecord* owner = body && !c.trigger() ? body : nullptr;
  // Nothing in Bullet may point at the old shape once it is replaced.
  dropOwnObject(c);
  if (c.owner) {
    dropBody(*c.owner);
    c.owner->needsBuild = true;
  }
  if (owner) {
    dropBody(*owner);
    owner->needsBuild = true;
  }
  if (c.attached != body) {
    if (c.attached) std::erase(c.attached->members, &c);
    if (body) body->members.push_back(&c);
  }
  c.owner = owner;
  c.attached = body;
  c.partIndex = -1;
  buildShape(c);
  const Transform& t = c.collider->transform();
  c.seenParent = t.parent();
  c.seenLayer = c.layer();
  c.seen = t.localToWorld();
  c.seenChanges = t.changeCount();
  if (owner) {
    const Transform& ownerT = owner->body->transform();
    c.seenOwner = ownerT.localToWorld();
    c.seenOwnerChanges = ownerT.changeCount();
    c.seenRelative = glm::inverse(c.seenOwner) * c.seen;
  }
}

// Fills a fresh BulletShape and moves it into the record at the end. If the mesh or height data
// cannot be used, the shape pointer stays null, and later steps leave the collider out of Bullet.
void PhysicsWorld::Impl::buildShape(ColliderRecord& c) {
  detail::BulletShape s;
  const ColliderShape d = c.collider->shape();
  using Kind = ColliderShape::Kind;
  s.kind = d.kind;
  // Mirrored objects have negative scale; taking the absolute value keeps all sizes positive.
  // Upright shapes ignore scale altogether.
  s.scale = d.upright ? Vec3(1) : glm::abs(c.collider->transform().lossyScale());
  const Vec3 scale = s.scale;
  const std::string who = "\"" + c.collider->object().name() + "\"";
  Kind kind = d.kind;
  // Bullet's BVH triangle mesh is meant for static geometry and has no usable inertia, so a mesh
  // owned by a body becomes a convex hull. `warned` limits the message to once per record.
  if (kind == Kind::TriangleMesh && c.owner) {
    if (!c.warned) world.log().warning("MeshCollider on " + who + " moves with a body, so it is treated as convex");
    c.warned = true;
    kind = Kind::ConvexMesh;
  }
  switch (kind) {
    case Kind::Box: {
      // The lower bound keeps a flat or zero-scaled box from having no thickness.
      s.halfExtents = glm::max(d.halfExtents * scale, Vec3(1e-4f));
      s.shape = std::make_unique<btBoxShape>(toBt(s.halfExtents));
      s.volume = 8 * s.halfExtents.x * s.halfExtents.y * s.halfExtents.z;
      break;
    }
    case Kind::Sphere: {
      // A sphere cannot be stretched, so the largest scale axis counts: radius 0.5 with scale (1,
      // 3, 2) gives 1.5.
      s.radius = std::max(d.radius * maxOf(scale), 1e-4f);
      s.shape = std::make_unique<btSphereShape>(s.radius);
      s.volume = 4.18879f * s.radius * s.radius * s.radius;
      break;
    }
    case Kind::Capsule: {
      s.axis = std::clamp(d.axis, 0, 2);
      // The two axes across the capsule: for axis 1 these are 2 and 0, that is z and x.
      const int a1 = (s.axis + 1) % 3, a2 = (s.axis + 2) % 3;
      s.radius = std::max(d.radius * std::max(scale[a1], scale[a2]), 1e-4f);
      // The height includes both caps, while Bullet wants only the straight part. Height 2 with
      // radius 0.5 leaves 1; a height of 1 or less leaves 0, which is a sphere.
      const float straight = std::max(d.height * scale[s.axis] - 2 * s.radius, 0.0f);
      s.halfLength = straight / 2;
      if (s.axis == 0) {
        s.shape = std::make_unique<btCapsuleShapeX>(s.radius, straight);
      } else if (s.axis == 1) {
        s.shape = std::make_unique<btCapsuleShape>(s.radius, straight);
      } else {
        s.shape = std::make_unique<btCapsuleShapeZ>(s.radius, straight);
      }
      // Cylinder plus two half spheres: pi r^2 h + 4/3 pi r^3, with pi r^2 taken out.
      s.volume = 3.14159f * s.radius * s.radius * (straight + 1.33333f * s.radius);
      break;
    }
    case Kind::ConvexMesh:
    case Kind::TriangleMesh: {
      for (const Vec3& v : d.vertices) {
        const Vec3 p = (v - d.centre) * scale;
        s.points.insert(s.points.end(), {p.x, p.y, p.z});
      }
      const int n = int(d.vertices.size());
      for (size_t i = 0; i + 2 < d.indices.size(); i += 3) {
        const int a = d.indices[i], b = d.indices[i + 1], e = d.indices[i + 2];
        // Bullet reads vertices by index without checking, so a triangle with an index out of
        // range is left out, as is an incomplete triple at the end.
        if (a >= 0 && b >= 0 && e >= 0 && a < n && b < n && e < n) s.indices.insert(s.indices.end(), {a, b, e});
      }
      if (n == 0 || (kind == Kind::TriangleMesh && s.indices.empty())) {
        if (!c.warned) world.log().warning("MeshCollider on " + who + " has no mesh; it collides with nothing");
        c.warned = true;
        break;
      }
      if (kind == Kind::ConvexMesh) {
        // The hull copies its points. The triangle mesh below does not: it keeps reading s.points
        // and s.indices, so those buffers must live as long as the shape.
        auto hull = std::make_unique<btConvexHullShape>(s.points.data(), n, int(3 * sizeof(btScalar)));
        hull->setMargin(0.01f);
        s.shape = std::move(hull);
      } else {
        s.mesh = std::make_unique<btTriangleIndexVertexArray>(int(s.indices.size() / 3), s.indices.data(),
                                                              int(3 * sizeof(int)), n, s.points.data(),
                                                              int(3 * sizeof(btScalar)));
        s.shape = std::make_unique<btBvhTriangleMeshShape>(s.mesh.get(), true);
      }
      // Meshes keep their vertices where they are; the centre only moves them.
      s.offset.setOrigin(toBt(d.centre * scale));
      // The bounding box stands in for the true volume. The value only weighs this part in the
      // body's centre of mass.
      btVector3 mn, mx;
      s.shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 e = mx - mn;
      s.volume = std::max(e.x() * e.y() * e.z(), 1e-6f);
      break;
    }
    case Kind::HeightField: {
      // Two samples per side are the least that form a cell, and the heights must fill the grid
      // exactly: 3 x 4 samples need 12 values.
      const bool fits = d.samplesX >= 2 && d.samplesZ >= 2 &&
                        d.heights.size() == size_t(d.samplesX) * size_t(d.samplesZ) && d.size.x > 0 && d.size.z > 0;
      if (!fits) {
        if (!c.warned) {
          world.log().error("TerrainCollider on " + who + ": " + std::to_string(d.heights.size()) +
                            " heights do not make a grid of " + std::to_string(d.samplesX) + " x " +
                            std::to_string(d.samplesZ) + " samples with a positive size");
        }
        c.warned = true;
        break;
      }
      s.heights.assign(d.heights.begin(), d.heights.end());
      const auto [lo, hi] = std::minmax_element(s.heights.begin(), s.heights.end());
      const float minH = *lo, maxH = *hi;
      s.samplesX = d.samplesX;
      s.samplesZ = d.samplesZ;
      // n samples enclose n - 1 cells, so 5 samples over a width of 8 are 2 apart.
      s.spacingX = d.size.x * scale.x / float(d.samplesX - 1);
      s.spacingZ = d.size.z * scale.z / float(d.samplesZ - 1);
      s.heightScale = d.size.y * scale.y;
      // Bullet centres a height field on the middle of its height range. For heights 0 to 1 with a
      // height scale of 10, the shape runs from -5 to 5, and the offset below lifts it by 5 to put
      // height 0 back at 0.
      s.heightMid = 0.5f * (minH + maxH);
      s.lowY = (minH - s.heightMid) * s.heightScale;
      s.highY = (maxH - s.heightMid) * s.heightScale;
      // Edges flipped so each quad splits along its (x, z)-(x+1, z+1) diagonal.
      auto field =
          std::make_unique<btHeightfieldTerrainShape>(d.samplesX, d.samplesZ, s.heights.data(), minH, maxH, 1, true);
      field->setLocalScaling(btVector3(s.spacingX, s.heightScale, s.spacingZ));
      field->buildAccelerator();
      s.shape = std::move(field);
      // The field is centred in x and z as well, so half the size is added to place its first
      // corner at the collider's frame.
      s.offset.setOrigin(btVector3(0.5f * d.size.x * scale.x, s.heightMid * s.heightScale, 0.5f * d.size.z * scale.z));
      s.volume = d.size.x * d.size.z;
      break;
    }
  }
  // Bullet holds pointers into the mesh and height buffers. Moving the vectors hands over the same
  // buffers, so those pointers stay valid.
  c.shape = std::move(s);
}

void PhysicsWorld::Impl::buildBody(BodyRecord& b) {
  dropBody(b);
  RigidBody& body = *b.body;
  b.parts.clear();
  for (ColliderRecord* m : b.members) {
    if (m->owner == &b && m->shape.shape) b.parts.push_back(m);
  }
  std::sort(b.parts.begin(), b.parts.end(), [](auto* x, auto* y) { return x->seq < y->seq; });

  const Transform& t = body.transform();
  const Vec3 objectPos = t.position();
  const Quat objectRot = t.rotation();
  const Quat inverseRot = glm::inverse(objectRot);

  // Centre of mass: the parts' centres weighted by their volumes.
  std::vector<btTransform> worlds;
  worlds.reserve(b.parts.size());
  Vec3 com(0);
  float total = 0;
  for (ColliderRecord* p : b.parts) {
    worlds.push_back(colliderFrame(*p) * p->shape.offset);
    const float w = std::max(p->shape.volume, 1e-6f);
    com += w * (inverseRot * (toFw(worlds.back().getOrigin()) - objectPos));
    total += w;
  }
  b.comLocal = total > 0 ? com / total : Vec3(0);
  b.kinematic = body.isKinematic();
  b.builtScale = glm::abs(t.lossyScale());
  b.layerBits = 0;

  const btTransform frame = bodyFrame(b);
  const btTransform inverseFrame = frame.inverse();
  b.compound = std::make_unique<btCompoundShape>(false, int(b.parts.size()));
  for (size_t i = 0; i < b.parts.size(); ++i) {
    b.compound->addChildShape(inverseFrame * worlds[i], b.parts[i]->shape.shape.get());
    b.parts[i]->partIndex = int(i);
    b.parts[i]->seenRelative = glm::inverse(t.localToWorld()) * b.parts[i]->collider->transform().localToWorld();
    b.layerBits |= 1u << b.parts[i]->layer();
  }

  // A lone part that sits at the body's frame is the body's shape itself:
  // Bullet sweeps only convex shapes against fast motion, not compounds.
  btCollisionShape* shape = b.compound.get();
  if (b.parts.size() == 1) {
    const btTransform& child = b.compound->getChildTransform(0);
    const btQuaternion q = child.getRotation();
    if (child.getOrigin().length2() < 1e-10f && std::fabs(std::fabs(q.w()) - 1) < 1e-6f) {
      shape = b.parts[0]->shape.shape.get();
      b.compound->updateChildTransform(0, btTransform::getIdentity());
    }
  }
  const float mass = b.kinematic ? 0.0f : std::max(body.mass(), 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!b.kinematic) {
    if (b.parts.empty()) {
      inertia = btVector3(1, 1, 1) * (0.1f * mass);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
  }
  b.motion = b.kinematic ? std::make_unique<btDefaultMotionState>(frame) : nullptr;
  btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion.get(), shape, inertia);
  info.m_startWorldTransform = frame;
  info.m_linearDamping = std::clamp(1.0f - std::exp(-body.drag()), 0.0f, 1.0f);
  info.m_angularDamping = std::clamp(1.0f - std::exp(-body.angularDrag()), 0.0f, 1.0f);
  info.m_linearSleepingThreshold = 0.08f;
  info.m_angularSleepingThreshold = 0.1f;
  b.rb = std::make_unique<btRigidBody>(info);
  b.rb->setUserIndex(detail::kBodyRecord);
  b.rb->setUserPointer(&b);
  if (b.kinematic) {
    b.rb->setCollisionFlags(b.rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    b.rb->setActivationState(DISABLE_DEACTIVATION);
  } else {
    if (!body.useGravity()) b.rb->setFlags(b.rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Small fast bodies (thrown firecrackers) must not pass through floors.
    if (!b.parts.empty()) {
      btVector3 mn, mx;
      shape->getAabb(btTransform::getIdentity(), mn, mx);
      const btVector3 half = (mx - mn) * 0.5f;
      const float r = std::min(half.x(), std::min(half.y(), half.z()));
      if (r > 0) {
        b.rb->setCcdMotionThreshold(r * 0.5f);
        b.rb->setCcdSweptSphereRadius(r * 0.4f);
      }
    }
  }
  dynamics.addRigidBody(b.rb.get());
  if (!b.kinematic) {
    if (!body.useGravity()) b.rb->setGravity(btVector3(0, 0, 0));
    b.rb->setLinearVelocity(toBt(body.velocity_));
    b.rb->setAngularVelocity(toBt(body.angularVelocity_));
  }
  b.seen = t.localToWorld();
  b.seenChanges = t.changeCount();
  b.needsBuild = false;
  // Followers' pairs depend on whether the body is kinematic.
  for (ColliderRecord* m : b.members) {
    if (m->object && m->object->getBroadphaseHandle()) refreshPairs(*m->object);
  }
}

void PhysicsWorld::Impl::buildOwnObject(ColliderRecord& c) {
  c.needsBuild = false;
  if (c.owner || !c.shape.shape) return;
  const btTransform pose = colliderFrame(c) * c.shape.offset;
  if (c.mover) {
    c.motion = std::make_unique<btDefaultMotionState>(pose);
    btRigidBody::btRigidBodyConstructionInfo info(0, c.motion.get(), c.shape.shape.get());
    auto rb = std::make_unique<btRigidBody>(info);
    rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    rb->setActivationState(DISABLE_DEACTIVATION);
    rb->setUserIndex(detail::kColliderRecord);
    rb->setUserPointer(&c);
    dynamics.addRigidBody(rb.get());
    c.object = std::move(rb);
  } else {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape.shape.get());
    o->setWorldTransform(pose);
    if (c.trigger()) o->setCollisionFlags(o->getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    o->setUserIndex(detail::kColliderRecord);
    o->setUserPointer(&c);
    o->forceActivationState(ISLAND_SLEEPING);
    dynamics.addCollisionObject(o.get());
    c.object = std::move(o);
    wakeStatic(c);
  }
}

void PhysicsWorld::Impl::wakeStatic(ColliderRecord& c) {
  if (c.mover || !c.object || c.object->getActivationState() != ISLAND_SLEEPING) return;
  c.object->forceActivationState(ACTIVE_TAG);
  wokenStatics.push_back(&c);
}

void PhysicsWorld::Impl::sleepStatics() {
  for (ColliderRecord* c : wokenStatics) c->object->forceActivationState(ISLAND_SLEEPING);
  wokenStatics.clear();
}

void PhysicsWorld::Impl::dropOwnObject(ColliderRecord& c) {
  if (!c.object) return;
  std::erase(wokenStatics, &c);
  if (auto* rb = btRigidBody::upcast(c.object.get())) {
    dynamics.removeRigidBody(rb);
  } else {
    dynamics.removeCollisionObject(c.object.get());
  }
  c.object.reset();
  c.motion.reset();
}

// Takes the body out of Bullet and queues it for a rebuild. Calling it again before the rebuild
// does nothing.
void PhysicsWorld::Impl::dropBody(BodyRecord& b) {
  if (!b.rb) return;
  // The velocity outlives a rebuild (a kinematic body's does not).
  RigidBody& body = *b.body;
  // Goes by the mode the body was built with, not the component's current setting.
  body.velocity_ = b.kinematic ? Vec3(0) : toFw(b.rb->getLinearVelocity());
  body.angularVelocity_ = b.kinematic ? Vec3(0) : toFw(b.rb->getAngularVelocity());
  dynamics.removeRigidBody(b.rb.get());
  // The rigid body points at the compound and the motion state, so it is freed first.
  b.rb.reset();
  b.compound.reset();
  b.motion.reset();
  // Without an index, shapeWorld() works out the pose from the transform instead of the missing
  // body.
  for (ColliderRecord* p : b.parts) p->partIndex = -1;
  b.parts.clear();
  b.needsBuild = true;
  structureDirty = true;
}

void PhysicsWorld::Impl::refreshPairs(btCollisionObject& o) {
  // Re-adding makes the broadphase ask the pair rules again.
  if (auto* rb = btRigidBody::upcast(&o)) {
    dynamics.removeRigidBody(rb);
    dynamics.addRigidBody(rb);
    // Its new pairs with the sleeping statics need a look.
    if (o.getUserIndex() == detail::kBodyRecord) wakeAllStatics = true;
  } else {
    dynamics.removeCollisionObject(&o);
    dynamics.addCollisionObject(&o);
    if (o.getUserIndex() == detail::kColliderRecord) wakeStatic(*static_cast<ColliderRecord*>(o.getUserPointer()));
  }
}

// ================================================================ Impl: placement

btTransform PhysicsWorld::Impl::colliderFrame(const ColliderRecord& c) const {
  const Transform& t = c.collider->transform();
  const Vec3 centre = c.collider->centre();
  // Movers stay upright: the object's rotation moves the centre but does not tilt the shape.
  if (c.mover) return btTransform(btQuaternion::getIdentity(), toBt(t.position() + t.rotation() * centre));
  const bool mesh =
      c.shape.kind == ColliderShape::Kind::ConvexMesh || c.shape.kind == ColliderShape::Kind::TriangleMesh;
  // Meshes carry their centre in their offset, so their frame is the object's.
  return btTransform(toBt(t.rotation()), toBt(mesh ? t.position() : t.transformPoint(centre)));
}

// A Bullet body turns about its origin, so the origin is placed at the centre of mass. With
// comLocal (0, 1, 0), an unrotated object at height 5 has its frame at height 6. comLocal already
// contains the scale, so only the rotation is applied.
btTransform PhysicsWorld::Impl::bodyFrame(const BodyRecord& b) const {
  const Transform& t = b.body->transform();
  const Quat r = t.rotation();
  return btTransform(toBt(r), toBt(t.position() + r * b.comLocal));
}

// Prefers the pose Bullet holds, first through the owning body, then the collider's own object,
// and falls back to the transform when neither is built.
btTransform PhysicsWorld::Impl::shapeWorld(const ColliderRecord& c) const {
  if (c.owner && c.owner->rb && c.partIndex >= 0) {
    return c.owner->rb->getWorldTransform() * c.owner->compound->getChildTransform(c.partIndex);
  }
  if (c.object) return c.object->getWorldTransform();
  return colliderFrame(c) * c.shape.offset;
}

void PhysicsWorld::Impl::sync() {
  prepare();
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.rb) continue;
    const Transform& t = b.body->transform();
    if (t.changeCount() == b.seenChanges) continue;
    b.seenChanges = t.changeCount();
    const Mat4& m = t.localToWorld();
    if (m == b.seen) continue;
    b.seen = m;
    if (glm::abs(t.lossyScale()) != b.builtScale) {
      markSubtree(b.body->object());
      b.needsBuild = true;
      continue;
    }
    const btTransform frame = bodyFrame(b);
    if (b.kinematic) {
      b.motion->setWorldTransform(frame);
      b.rb->setWorldTransform(frame);
    } else {
      // Moved from code: a teleport; the velocity stays.
      b.rb->setCenterOfMassTransform(frame);
      b.rb->setInterpolationWorldTransform(frame);
      b.rb->activate(true);
    }
    dynamics.updateSingleAabb(b.rb.get());
  }
  for (auto& cp : colliders) {
    ColliderRecord& c = *cp;
    if (c.needsBuild) continue;
    const Transform& t = c.collider->transform();
    if (t.parent() != c.seenParent) {
      c.needsBuild = true;
      structureDirty = true;
      continue;
    }
    if (const int layer = c.layer(); layer != c.seenLayer) {
      c.seenLayer = layer;
      if (c.object) {
        refreshPairs(*c.object);
      } else if (c.owner && c.owner->rb) {
        c.owner->layerBits = 0;
        for (ColliderRecord* p : c.owner->parts) c.owner->layerBits |= 1u << p->layer();
        refreshPairs(*c.owner->rb);
      }
    }
    if (c.owner) {
      // A part placed differently inside its body needs the body rebuilt.
      if (&c.collider->object() == &c.owner->body->object()) continue;
      const Transform& ownerT = c.owner->body->transform();
      if (t.changeCount() == c.seenChanges && ownerT.changeCount() == c.seenOwnerChanges) continue;
      c.seenChanges = t.changeCount();
      c.seenOwnerChanges = ownerT.changeCount();
      const Mat4& m = t.localToWorld();
      const Mat4& ownerM = ownerT.localToWorld();
      if (m == c.seen && ownerM == c.seenOwner) continue;
      c.seen = m;
      c.seenOwner = ownerM;
      const Mat4 relative = glm::inverse(ownerM) * m;
      if (relative != c.seenRelative) {
        c.needsBuild = true;
        structureDirty = true;
      }
      continue;
    }
    if (!c.object) continue;
    if (t.changeCount() == c.seenChanges) continue;
    c.seenChanges = t.changeCount();
    const Mat4& m = t.localToWorld();
    if (m == c.seen) continue;
    c.seen = m;
    if (!c.mover && glm::abs(t.lossyScale()) != c.shape.scale) {
      c.needsBuild = true;
      structureDirty = true;
      continue;
    }
    const btTransform pose = colliderFrame(c) * c.shape.offset;
    c.object->setWorldTransform(pose);
    if (c.motion) c.motion->setWorldTransform(pose);
    dynamics.updateSingleAabb(c.object.get());
    wakeStatic(c);
  }
  prepare();
}

// ================================================================ Impl: stepping

void PhysicsWorld::Impl::step(double dt) {
  if (stepsThisFrame >= maxSteps) return;
  ++stepsThisFrame;
  ++steps;
  sync();
  if (wakeAllStatics) {
    for (auto& c : colliders) wakeStatic(*c);
    wakeAllStatics = false;
  }
  for (auto& b : bodies) {
    b->preVelocity = b->rb ? toFw(b->rb->getLinearVelocity()) : Vec3(0);
    limitSpin(*b);
  }
  dynamics.stepSimulation(btScalar(dt), 0, btScalar(dt));
  // Torques act inside the step, so the limit is kept after it as well.
  for (auto& b : bodies) limitSpin(*b);
  writeBack();
  scratch.clear();
  collectContacts(scratch);
  sleepStatics();
  deliver(scratch);
}

void PhysicsWorld::Impl::limitSpin(BodyRecord& b) {
  if (!b.rb || b.kinematic) return;
  const btVector3 w = b.rb->getAngularVelocity();
  const btScalar limit = b.body->maxAngularVelocity();
  // Keeps the axis and shortens the vector: at 14 with a limit of 7 it is halved. A body that does
  // not spin never gets here, so there is no division by zero.
  if (w.length2() > limit * limit) b.rb->setAngularVelocity(w * (limit / w.length()));
}

void PhysicsWorld::Impl::writeBack() {
  for (auto& bp : bodies) {
    BodyRecord& b = *bp;
    if (!b.rb || b.kinematic || !b.rb->isActive()) continue;
    const btTransform& w = b.rb->getWorldTransform();
    const Quat r = glm::normalize(toFw(w.getRotation()));
    Transform& t = b.body->transform();
    t.setPositionAndRotation(toFw(w.getOrigin()) - r * b.comLocal, r);
    b.seen = t.localToWorld();
    b.seenChanges = t.changeCount();
  }
}

const btCollisionObject* PhysicsWorld::Impl::bulletObjectOf(const ColliderRecord& c) {
  if (c.owner) return c.owner->rb.get();
  return c.object.get();
}

ColliderRecord* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) const {
  if (!o) return nullptr;
  if (o->getUserIndex() == detail::kColliderRecord) return static_cast<ColliderRecord*>(o->getUserPointer());
  if (o->getUserIndex() != detail::kBodyRecord) return nullptr;
  const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
  // A lone part may be the body's shape itself, in which case the index is not a child index, so
  // it is not consulted.
  if (b->parts.size() == 1) return b->parts.front();
  if (childIndex >= 0 && size_t(childIndex) < b->parts.size()) return b->parts[size_t(childIndex)];
  return nullptr;
}

void PhysicsWorld::Impl::collectContacts(std::vector<ContactPair>& out) {
  // Where both sides sleep, the step left the manifolds as they were: the
  // pair is what the last step found (below).
  const auto asleep = [](const btCollisionObject* o) { return o && !o->isActive(); };
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0 || (asleep(m->getBody0()) && asleep(m->getBody1()))) continue;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (p.getDistance() > kStayDistance) continue;
      ColliderRecord* c0 = colliderOf(m->getBody0(), p.m_index0);
      ColliderRecord* c1 = colliderOf(m->getBody1(), p.m_index1);
      if (!c0 || !c1 || c0 == c1) continue;
      if (!layersMeet(1u << c0->layer(), 1u << c1->layer())) continue;
      const bool swapped = c0->seq > c1->seq;
      ColliderRecord* a = swapped ? c1 : c0;
      ColliderRecord* b = swapped ? c0 : c1;
      const bool trigger = a->trigger() || b->trigger();
      if (out.empty() || out.back().a != a || out.back().b != b || out.back().trigger != trigger) {
        out.push_back(ContactPair{.a = a, .b = b, .seqA = a->seq, .seqB = b->seq, .trigger = trigger});
      }
      ContactPair& e = out.back();
      // Bullet's normal points from body 1 toward body 0.
      const Vec3 normal = swapped ? -toFw(p.m_normalWorldOnB) : toFw(p.m_normalWorldOnB);
      e.minSeparation = std::min(e.minSeparation, p.getDistance());
      e.impulseOnA += normal * p.getAppliedImpulse();
      if (e.count < int(e.points.size())) {
        e.points[size_t(e.count++)] = {0.5f * (toFw(p.getPositionWorldOnA()) + toFw(p.getPositionWorldOnB())), normal,
                                       p.getDistance()};
      }
    }
  }
  for (const ContactPair& p : pairs)
    if (asleep(bulletObjectOf(*p.a)) && asleep(bulletObjectOf(*p.b))) out.push_back(p);
  std::sort(out.begin(), out.end(), pairLess);
  // Several manifolds can join one pair of colliders.
  size_t w = 0;
  for (size_t r = 0; r < out.size(); ++r) {
    if (w > 0 && sameKey(out[w - 1], out[r])) {
      ContactPair& e = out[w - 1];
      e.minSeparation = std::min(e.minSeparation, out[r].minSeparation);
      e.impulseOnA += out[r].impulseOnA;
      for (int k = 0; k < out[r].count && e.count < int(e.points.size()); ++k)
        e.points[size_t(e.count++)] = out[r].points[size_t(k)];
    } else {
      out[w++] = out[r];
    }
  }
  out.resize(w);
}

namespace {

// Holds copies and Refs instead of record pointers, because a callback may remove colliders while
// later events still wait.
struct PendingEvent {
  bool enter = false;
  bool trigger = false;
  Ref<Collider> a, b;
  ContactPair data;
  Vec3 velocityA{0}, velocityB{0};
};

// For body parts and followers this is the velocity before the solver ran; colliders without a
// body count as still.
Vec3 velocityOf(const ColliderRecord& c) {
  if (c.mover) return static_cast<const CharacterMover*>(c.collider)->velocity();
  return c.attached ? c.attached->preVelocity : Vec3(0);
}

// The components an event about `self` goes to: those of its own object and
// of its body's object.
std::vector<Ref<Component>> listeners(Collider& self) {
  // A snapshot, so callbacks may add or remove components without upsetting the loop over them.
  std::vector<Ref<Component>> out;
  const auto addFrom = [&](const SceneObject& o) {
    for (const auto& c : o.components()) out.emplace_back(c.get());
  };
  addFrom(self.object());
  // A body on the collider's own object is skipped, or its components would hear the event twice.
  if (RigidBody* rb = self.attachedRigidBody(); rb && &rb->object() != &self.object()) addFrom(rb->object());
  return out;
}

void sendTrigger(World& world, Collider& self, Collider& other, bool enter) {
  // An earlier callback in the same delivery may have taken this collider out of the world.
  if (!self.inPhysicsWorld()) return;
  for (const Ref<Component>& ref : listeners(self)) {
    Component* c = ref.get();
    // Tested for each listener in turn, since the one before may have destroyed or disabled it.
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (enter) {
      world.guarded(*c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
    } else {
      world.guarded(*c, "onTriggerExit", [&] { c->onTriggerExit(other); });
    }
  }
}

// Follows the same rules as sendTrigger(), with the details already seen from self's side.
void sendCollision(World& world, Collider& self, const Collision& collision, bool enter) {
  if (!self.inPhysicsWorld()) return;
  for (const Ref<Component>& ref : listeners(self)) {
    Component* c = ref.get();
    if (!c || c->destroyed() || !c->isActiveAndEnabled()) continue;
    if (enter) {
      world.guarded(*c, "onCollision", [&] { c->onCollision(collision); });
    } else {
      world.guarded(*c, "onCollisionExit", [&] { c->onCollisionExit(collision); });
    }
  }
}

// Describes the event from self's side. An exit carries only who was involved, as no contact data
// exists any more.
Collision describe(Collider& self, Collider& other, const PendingEvent& e, bool selfIsA) {
  Collision c;
  c.collider = &other;
  c.object = &other.object();
  c.rigidBody = other.attachedRigidBody();
  c.thisCollider = &self;
  if (!e.enter) return c;
  // Data is stored from a's side and flipped for b. If a falls at (0, -5, 0) onto a still b, then
  // a reads (0, -5, 0) and b reads (0, 5, 0).
  const float sign = selfIsA ? 1.0f : -1.0f;
  c.relativeVelocity = sign * (e.velocityA - e.velocityB);
  c.impulse = sign * e.data.impulseOnA;
  c.contacts.reserve(size_t(e.data.count));
  for (int i = 0; i < e.data.count; ++i) {
    ContactPoint p = e.data.points[size_t(i)];
    p.normal *= sign;
    c.contacts.push_back(p);
  }
  return c;
}

}  // namespace

// Walks the old and the new list side by side, both in pairLess() order. A pair only in the old
// list has ended, one only in the new list may begin, and one in both goes on without an event.
// The trigger flag is part of the key, so a pair that changes kind gets an exit and an enter.
void PhysicsWorld::Impl::deliver(const std::vector<ContactPair>& now) {
  std::vector<PendingEvent> events;
  std::vector<ContactPair> touching;
  touching.reserve(now.size());
  size_t i = 0, j = 0;
  const auto exitOf = [&](const ContactPair& p) {
    events.push_back({.enter = false, .trigger = p.trigger, .a = p.a->collider, .b = p.b->collider});
  };
  while (i < pairs.size() || j < now.size()) {
    if (j == now.size() || (i < pairs.size() && pairLess(pairs[i], now[j]))) {
      exitOf(pairs[i++]);
    } else if (i == pairs.size() || pairLess(now[j], pairs[i])) {
      const ContactPair& p = now[j++];
      // Not stored as touching, so the pair is judged as new again in the next step until it comes
      // close enough.
      if (p.minSeparation > kEnterDistance) continue;
      touching.push_back(p);
      events.push_back({.enter = true,
                        .trigger = p.trigger,
                        .a = p.a->collider,
                        .b = p.b->collider,
                        .data = p,
                        .velocityA = velocityOf(*p.a),
                        .velocityB = velocityOf(*p.b)});
    } else {
      touching.push_back(now[j++]);
      ++i;
    }
  }
  // Done before any callback runs, because a callback that removes a collider erases its entries
  // from `pairs`.
  pairs.swap(touching);
  if (events.empty()) return;
  // Exits first, so an object that leaves one thing and meets another hears
  // it in that order.
  std::stable_partition(events.begin(), events.end(), [](const PendingEvent& e) { return !e.enter; });
  for (const PendingEvent& e : events) {
    Collider* a = e.a.get();
    Collider* b = e.b.get();
    if (!a || !b) continue;
    if (e.trigger) {
      sendTrigger(world, *a, *b, e.enter);
      sendTrigger(world, *b, *a, e.enter);
    } else {
      sendCollision(world, *a, describe(*a, *b, e, true), e.enter);
      sendCollision(world, *b, describe(*b, *a, e, false), e.enter);
    }
  }
}

// ================================================================ Impl: pair rules

PhysicsWorld::Impl::Side PhysicsWorld::Impl::side(const btCollisionObject* o) const {
  // A body counts as moving even when kinematic. A collider with its own object takes these traits
  // from the body it follows, so a trigger on a dynamic body counts as dynamic.
  Side s;
  if (o->getUserIndex() == detail::kBodyRecord) {
    auto* b = static_cast<BodyRecord*>(o->getUserPointer());
    s.body = b;
    s.moving = true;
    s.dynamic = !b->kinematic;
    s.layers = b->layerBits;
  } else if (o->getUserIndex() == detail::kColliderRecord) {
    auto* c = static_cast<ColliderRecord*>(o->getUserPointer());
    s.collider = c;
    s.body = c->attached;
    s.trigger = c->trigger();
    s.moving = c->mover || c->attached;
    s.dynamic = c->attached && !c->attached->kinematic;
    s.layers = 1u << c->layer();
  }
  return s;
}

bool PhysicsWorld::Impl::layersMeet(uint32_t a, uint32_t b) const {
  // bits & (bits - 1) clears the lowest set bit, so the loop runs once per layer: 0b101 tests
  // layers 0 and 2. The matrix is symmetric, so the order of arguments does not matter.
  for (uint32_t bits = a; bits; bits &= bits - 1) {
    const int layer = __builtin_ctz(bits);
    if (matrix[size_t(layer)] & b) return true;
  }
  return false;
}

bool PhysicsWorld::Impl::shouldPair(const btCollisionObject* a, const btCollisionObject* b) const {
  const Side x = side(a);
  const Side y = side(b);
  // A body without parts has no layer bits and so never pairs.
  if (!x.layers || !y.layers) return false;
  // Keeps a trigger from reporting the body it is attached to.
  if (x.body && x.body == y.body) return false;
  if (!x.moving && !y.moving) return false;
  // Kinematic and static things only meet through triggers.
  if (!x.dynamic && !y.dynamic && !x.trigger && !y.trigger) return false;
  return layersMeet(x.layers, y.layers);
}

bool PhysicsWorld::Impl::objectMayPass(const btCollisionObject* o, uint32_t mask, bool triggers) const {
  // A coarse test for bodies: one part on a layer in the mask is enough, so single parts may still
  // fall outside it.
  if (o->getUserIndex() == detail::kBodyRecord)
    return (static_cast<const BodyRecord*>(o->getUserPointer())->layerBits & mask) != 0;
  if (o->getUserIndex() == detail::kColliderRecord)
    return accepts(*static_cast<const ColliderRecord*>(o->getUserPointer()), mask, triggers);
  return false;
}

// ================================================================ PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : impl_(std::make_unique<Impl>(world)) {}
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return toFw(impl_->dynamics.getGravity()); }
void PhysicsWorld::setGravity(Vec3 g) {
  impl_->dynamics.setGravity(toBt(g));
  for (auto& b : impl_->bodies) {
    if (b->rb && !b->kinematic && b->body->useGravity()) b->rb->activate(true);
  }
}
int PhysicsWorld::maxStepsPerFrame() const { return impl_->maxSteps; }
void PhysicsWorld::setMaxStepsPerFrame(int steps) { impl_->maxSteps = std::max(steps, 1); }
bool PhysicsWorld::queriesHitTriggers() const { return impl_->queriesHitTriggers; }
void PhysicsWorld::setQueriesHitTriggers(bool on) { impl_->queriesHitTriggers = on; }

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= 32 || b >= 32) return false;
  return (impl_->matrix[size_t(a)] >> b) & 1u;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  // Returning when nothing changes avoids adding every object to the broadphase again.
  if (a < 0 || b < 0 || a >= 32 || b >= 32 || layersCollide(a, b) == collide) return;
  auto& m = impl_->matrix;
  if (collide) {
    // Both rows are set together to keep the matrix symmetric, which layersMeet() relies on.
    m[size_t(a)] |= 1u << b;
    m[size_t(b)] |= 1u << a;
  } else {
    m[size_t(a)] &= ~(1u << b);
    m[size_t(b)] &= ~(1u << a);
  }
  // Pairs were made under the old matrix.
  for (auto& c : impl_->colliders) {
    if (c->object) impl_->refreshPairs(*c->object);
  }
  for (auto& body : impl_->bodies) {
    if (body->rb) impl_->refreshPairs(*body->rb);
  }
}

uint32_t PhysicsWorld::collisionMask(int layer) const {
  return layer >= 0 && layer < 32 ? impl_->matrix[size_t(layer)] : 0;
}

void PhysicsWorld::syncTransforms() { impl_->sync(); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }
int PhysicsWorld::stepsThisFrame() const { return impl_->stepsThisFrame; }
size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }
size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

void PhysicsWorld::add(Collider& c) { impl_->addCollider(c); }
void PhysicsWorld::remove(Collider& c) { impl_->removeCollider(c); }
// Leaves the current Bullet object in place until the next prepare(), so it still answers with its
// old shape.
void PhysicsWorld::changed(Collider& c) {
  if (!c.record_) return;
  c.record_->needsBuild = true;
  impl_->structureDirty = true;
}
void PhysicsWorld::add(RigidBody& b) { impl_->addBody(b); }
void PhysicsWorld::remove(RigidBody& b) { impl_->removeBody(b); }
// Unlike a collider, the body leaves Bullet at once, which saves its velocity; it returns with the
// next prepare().
void PhysicsWorld::changed(RigidBody& b) {
  if (!b.record_) return;
  if (b.record_->rb) impl_->dropBody(*b.record_);
  b.record_->needsBuild = true;
  impl_->structureDirty = true;
}

// Starts a new frame's step budget, which fixedStep() then uses up.
void PhysicsWorld::input(World&) { impl_->stepsThisFrame = 0; }
void PhysicsWorld::fixedStep(World&, double dt) { impl_->step(dt); }
// Passes on moves made since the last step, so queries find objects where the scene shows them.
void PhysicsWorld::simulate(World&, double) { impl_->sync(); }

}  // namespace fw
