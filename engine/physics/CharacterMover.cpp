#include "engine/physics/CharacterMover.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorldImpl.h"

namespace fw {

FW_REGISTER_TYPE(CharacterMover);

using detail::ColliderRecord;
using detail::toBt;
using detail::toFw;

void CharacterMover::setHeight(float height) {
  height = std::fabs(height);
  // The player eases its height every frame; tiny steps need no new capsule.
  if (std::fabs(height - height_) < 1e-5f) return;
  height_ = height;
  shapeChanged();
}

void CharacterMover::setRadius(float radius) {
  radius = std::max(std::fabs(radius), 0.01f);
  if (std::fabs(radius - radius_) < 1e-5f) return;
  radius_ = radius;
  shapeChanged();
}

Vec3 CharacterMover::worldCentre() const { return transform().position() + transform().rotation() * centre(); }

ColliderShape CharacterMover::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.radius = std::max(radius_, 0.01f);
  s.height = std::max(height_, 2 * s.radius);
  s.axis = 1;
  s.upright = true;
  return s;
}

CollisionFlags CharacterMover::move(Vec3 delta) {
  if (!inPhysicsWorld()) return CollisionFlags::None;
  return world().system<PhysicsWorld>().move(*this, delta);
}

namespace {

constexpr int kSlideIterations = 4;
constexpr float kMinMove = 1e-5f;

struct MoverSweeps {
  PhysicsWorld::Impl& impl;
  const ColliderRecord& rec;
  const btConvexShape& capsule;
  uint32_t mask;
  float skin;
  float halfStraight;  // from the centre to each cap's sphere centre
  float radius;
  float walkableY;  // cos(slope limit)

  CollisionFlags classify(const btVector3& point, const btVector3& centre) const {
    const float lower = centre.y() - halfStraight;
    const float upper = centre.y() + halfStraight;
    if (point.y() < lower - 1e-3f) return CollisionFlags::Below;
    if (point.y() > upper + 1e-3f) return CollisionFlags::Above;
    return CollisionFlags::Sides;
  }

  // Whether the mover can stand where a sweep hit: on a walkable surface,
  // or on the edge of one (a rounded cap meets a step's edge at a slant, so
  // the surface just beyond the contact decides).
  bool standable(const PhysicsWorld::Impl::CastResult& hit) const {
    const btVector3 n = hit.normal.normalized();
    if (n.y() >= walkableY) return true;
    btVector3 across(-n.x(), 0, -n.z());
    if (across.length2() < 1e-8f) return false;
    across = across.normalized() * 0.02f;
    PhysicsWorld::Impl::CastResult below;
    const btVector3 from = hit.point + across + btVector3(0, 0.05f, 0);
    if (!impl.rayClosest(from, from - btVector3(0, 0.15f, 0), mask, false, below)) return false;
    return below.normal.normalized().y() >= walkableY;
  }

  // Moves `pos` along `move`, keeping `skin` off what it meets (measured
  // along the surface's normal), sliding along it. When `blockSteep` (the
  // horizontal part of a move), walls, steep slopes and anything touched
  // above `climbLimit` block instead of lifting; a `landing` move stops on
  // anything it can stand on.
  void slide(btVector3& pos, btVector3 move, bool blockSteep, bool landing, CollisionFlags& flags,
             btScalar climbLimit = BT_LARGE_FLOAT) const {
    btVector3 planes[2];
    int planeCount = 0;
    for (int i = 0; i < kSlideIterations; ++i) {
      const btScalar dist = move.length();
      if (dist < kMinMove) return;
      const btVector3 dir = move / dist;
      const btScalar reach = dist + 5 * skin;
      PhysicsWorld::Impl::CastResult hit;
      if (!impl.sweep(capsule, pos, pos + dir * reach, mask, false, rec.object.get(), hit)) {
        pos += move;
        return;
      }
      btVector3 n = hit.normal.normalized();
      const btScalar facing = std::max(btScalar(-dir.dot(n)), btScalar(0.2f));
      // May back off a little when the capsule already sits too close.
      const btScalar travel = std::clamp(hit.fraction * reach - skin / facing, -skin, dist);
      if (travel >= dist) {
        pos += move;
        return;
      }
      pos += dir * travel;
      flags = flags | classify(hit.point, pos);
      if (landing && hit.point.y() <= climbLimit && standable(hit)) return;
      move = dir * (dist - std::max(travel, btScalar(0)));
      // Walls, steep slopes and edges above the step height block instead of lifting.
      if (blockSteep && (n.y() < walkableY || hit.point.y() > climbLimit)) {
        n.setY(0);
        if (n.length2() < 1e-8f) return;
        n.normalize();
      }
      move -= n * move.dot(n);
      if (planeCount == 1 && move.dot(planes[0]) < 0) {
        // In a crease between two surfaces: follow it.
        btVector3 crease = planes[0].cross(n);
        if (crease.length2() < 1e-8f) return;
        crease.normalize();
        move = crease * crease.dot(move);
      }
      if (planeCount < 2) planes[planeCount++] = n;
    }
  }

  // Pushes the capsule out of whatever it overlaps (after a height change,
  // or when something moved into it).
  void depenetrate(btVector3& pos) const {
    struct Contacts : btCollisionWorld::ContactResultCallback {
      Contacts(const MoverSweeps& s) : sweeps(s) {}
      bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != sweeps.rec.object.get() && sweeps.impl.objectMayPass(o, sweeps.mask, false);
      }
      btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int index0,
                               const btCollisionObjectWrapper* b, int, int index1) override {
        if (cp.getDistance() >= -1e-4f) return 0;
        const bool moverIsA = a->getCollisionObject() == sweeps.rec.object.get();
        const btCollisionObject* other = moverIsA ? b->getCollisionObject() : a->getCollisionObject();
        const int index = moverIsA ? index1 : index0;
        const bool body = other->getUserIndex() == detail::kBodyRecord;
        const ColliderRecord* c = sweeps.impl.colliderOf(other, body ? index : -1);
        if (!c || c->trigger() || !(sweeps.mask & (1u << c->layer()))) return 0;
        // Bullet's normal points from B toward A.
        const btVector3 out = moverIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
        const btVector3 step = out * -cp.getDistance();
        if (step.length2() > push.length2()) push = step;
        return 0;
      }
      const MoverSweeps& sweeps;
      btVector3 push{0, 0, 0};
    };
    btCollisionObject& self = *rec.object;
    for (int i = 0; i < 4; ++i) {
      self.setWorldTransform(btTransform(btQuaternion::getIdentity(), pos));
      Contacts contacts(*this);
      impl.dynamics.contactTest(&self, contacts);
      if (contacts.push.length2() < 1e-10f) return;
      pos += contacts.push * 1.001f;
    }
  }
};

}  // namespace

CollisionFlags PhysicsWorld::move(CharacterMover& mover, Vec3 delta) {
  Impl& impl = *impl_;
  impl.prepare();
  ColliderRecord* rec = mover.record_;
  if (!rec || !rec->object || !rec->shape.shape) return CollisionFlags::None;

  const btVector3 start = toBt(mover.worldCentre());
  const float radius = rec->shape.radius;
  MoverSweeps sweeps{impl,
                     *rec,
                     *static_cast<const btConvexShape*>(rec->shape.shape.get()),
                     collisionMask(mover.object().layer()),
                     mover.skinWidth(),
                     rec->shape.halfLength,
                     radius,
                     std::cos(std::clamp(mover.slopeLimit(), 0.0f, 90.0f) * kDeg2Rad) - 1e-4f};

  btVector3 pos = start;
  sweeps.depenetrate(pos);
  const btScalar feet = pos.y() - rec->shape.halfLength - radius;
  CollisionFlags flags = CollisionFlags::None;
  const btVector3 up(0, 1, 0);
  const btVector3 horizontal(delta.x, 0, delta.z);
  const float rise = std::max(delta.y, 0.0f);
  const float fall = std::max(-delta.y, 0.0f);

  // Up: the move's own rise, plus the step height when walking on ground.
  const float stepUp = mover.isGrounded() && horizontal.length2() > kMinMove * kMinMove
                           ? std::min(mover.stepOffset(), mover.height())
                           : 0.0f;
  float stepped = 0;
  if (rise + stepUp > 0) {
    const btVector3 before = pos;
    CollisionFlags upFlags = CollisionFlags::None;
    sweeps.slide(pos, up * (rise + stepUp), false, false, upFlags);
    const float climbed = std::max(0.0f, float(pos.y() - before.y()));
    stepped = std::min(stepUp, climbed);
    if (rise > 0) flags = flags | upFlags;
  }
  // Across.
  sweeps.slide(pos, horizontal, true, false, flags, feet + mover.stepOffset() + 1e-3f);
  // Down: the step taken back, plus the move's own fall.
  if (stepped + fall > 0) {
    CollisionFlags downFlags = CollisionFlags::None;
    sweeps.slide(pos, -up * (stepped + fall), false, true, downFlags, feet + mover.stepOffset() + 1e-3f);
    if (fall > 0 || hasFlag(downFlags, CollisionFlags::Below)) flags = flags | downFlags;
  }

  const Vec3 centre = toFw(pos);
  Transform& t = mover.transform();
  t.setPosition(centre - t.rotation() * mover.centre());
  const btTransform pose(btQuaternion::getIdentity(), pos);
  rec->object->setWorldTransform(pose);
  if (rec->motion) rec->motion->setWorldTransform(pose);
  impl.dynamics.updateSingleAabb(rec->object.get());
  rec->seen = t.localToWorld();
  rec->seenChanges = t.changeCount();

  const double dt = impl.world.time().deltaTime();
  mover.velocity_ = dt > 0 ? (centre - toFw(start)) / float(dt) : Vec3(0);
  mover.flags_ = flags;
  mover.grounded_ = hasFlag(flags, CollisionFlags::Below);
  return flags;
}

}  // namespace fw
