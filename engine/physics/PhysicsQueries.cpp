// Ray casts, sweeps and overlaps of PhysicsWorld.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace fw {

using detail::BodyRecord;
using detail::ColliderRecord;
using detail::toBt;
using detail::toFw;
using Kind = ColliderShape::Kind;

namespace {

// Rays and sweeps farther than this lose precision in single floats.
constexpr float kMaxReach = 1e5f;

btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  const btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

struct SphereTriangleTest : btTriangleCallback {
  SphereTriangleTest(const btVector3& c, float r) : centre(c), radius2(r * r) {}
  void processTriangle(btVector3* t, int, int) override {
    if (!touched && (closestOnTriangle(centre, t[0], t[1], t[2]) - centre).length2() <= radius2) touched = true;
  }
  btVector3 centre;
  btScalar radius2;
  bool touched = false;
};

// Height of the field's surface at a point of the shape's frame; false when
// the point lies outside the grid.
bool fieldSurface(const detail::BulletShape& s, const btVector3& local, btScalar& y) {
  const float fx = local.x() / s.spacingX + 0.5f * float(s.samplesX - 1);
  const float fz = local.z() / s.spacingZ + 0.5f * float(s.samplesZ - 1);
  if (!(fx >= 0 && fz >= 0 && fx <= float(s.samplesX - 1) && fz <= float(s.samplesZ - 1))) return false;
  const int x0 = std::min(int(fx), s.samplesX - 2);
  const int z0 = std::min(int(fz), s.samplesZ - 2);
  const float tx = fx - float(x0), tz = fz - float(z0);
  const auto h = [&](int x, int z) { return s.heights[size_t(z) * size_t(s.samplesX) + size_t(x)]; };
  float v;
  if (tx >= tz) {
    v = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx + (h(x0 + 1, z0 + 1) - h(x0 + 1, z0)) * tz;
  } else {
    v = h(x0, z0) + (h(x0, z0 + 1) - h(x0, z0)) * tz + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
  }
  y = (v - s.heightMid) * s.heightScale;
  return true;
}

bool concave(const ColliderRecord& c) {
  return !c.owner && (c.shape.kind == Kind::TriangleMesh || c.shape.kind == Kind::HeightField);
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld::Impl& i, uint32_t m, bool t, const btVector3& d)
      : impl(i), mask(m), triggers(t), dir(d) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return impl.objectMayPass(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    const bool body = o->getUserIndex() == detail::kBodyRecord;
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = impl.colliderOf(o, body ? index : -1);
    if (!c || !impl.accepts(*c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > 0) n = -n;
    const PhysicsWorld::Impl::CastResult hit{c, r.m_hitFraction, btVector3(0, 0, 0), n, body ? -1 : index};
    if (all) {
      all->push_back(hit);
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = o;
    best = hit;
    return r.m_hitFraction;
  }
  const PhysicsWorld::Impl& impl;
  uint32_t mask;
  bool triggers;
  btVector3 dir;
  PhysicsWorld::Impl::CastResult best;
  std::vector<PhysicsWorld::Impl::CastResult>* all = nullptr;
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const PhysicsWorld::Impl& i, uint32_t m, bool t, const btVector3& d, const btCollisionObject* ig)
      : impl(i), mask(m), triggers(t), dir(d), ignore(ig) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != ignore && impl.objectMayPass(o, mask, triggers);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_hitCollisionObject;
    const bool body = o->getUserIndex() == detail::kBodyRecord;
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = impl.colliderOf(o, body ? index : -1);
    if (!c || !impl.accepts(*c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // Triangles have two faces; take the one we come from.
    if (concave(*c) && n.dot(dir) > 0) n = -n;
    // Touching something we slide along or move away from is no hit.
    if (n.dot(dir) >= -1e-5f) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    best = {c, r.m_hitFraction, r.m_hitPointLocal, n, body ? -1 : index};
    return r.m_hitFraction;
  }
  const PhysicsWorld::Impl& impl;
  uint32_t mask;
  bool triggers;
  btVector3 dir;
  const btCollisionObject* ignore;
  PhysicsWorld::Impl::CastResult best;
};

RaycastHit toHit(const PhysicsWorld::Impl::CastResult& r, Vec3 origin, Vec3 dir, float reach) {
  RaycastHit h;
  h.distance = r.fraction * reach;
  h.point = origin + dir * h.distance;
  h.normal = glm::normalize(toFw(r.normal));
  h.collider = r.collider->collider;
  h.rigidBody = r.collider->attached ? r.collider->attached->body : nullptr;
  h.triangleIndex = r.triangle;
  return h;
}

// A usable direction and reach, or false.
bool aim(Vec3& direction, float& maxDistance) {
  const float len = glm::length(direction);
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  direction /= len;
  maxDistance = std::min(maxDistance, kMaxReach);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Impl

bool PhysicsWorld::Impl::sphereTouches(const ColliderRecord& c, const btVector3& centre, float radius) const {
  const detail::BulletShape& s = c.shape;
  if (!s.shape) return false;
  const btTransform t = shapeWorld(c);
  const btVector3 local = t.invXform(centre);
  switch (s.kind) {
    case Kind::Box: {
      const btVector3 he = toBt(s.halfExtents);
      const btVector3 nearest(std::clamp(local.x(), -he.x(), he.x()), std::clamp(local.y(), -he.y(), he.y()),
                              std::clamp(local.z(), -he.z(), he.z()));
      return (local - nearest).length2() <= radius * radius;
    }
    case Kind::Sphere: {
      const float reach = s.radius + radius;
      return local.length2() <= reach * reach;
    }
    case Kind::Capsule: {
      btVector3 onAxis(0, 0, 0);
      onAxis[s.axis] = std::clamp(local[s.axis], -s.halfLength, s.halfLength);
      const float reach = s.radius + radius;
      return (local - onAxis).length2() <= reach * reach;
    }
    case Kind::ConvexMesh:
    case Kind::TriangleMesh:
      if (s.kind == Kind::ConvexMesh || c.owner) {
        btSphereShape sphere(std::max(radius, 1e-4f));
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(&sphere, static_cast<const btConvexShape*>(s.shape.get()), &simplex, &depth);
        btGjkPairDetector::ClosestPointInput in;
        in.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
        in.m_transformB = t;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        return out.m_hasResult && out.m_distance <= 0;
      }
      [[fallthrough]];
    case Kind::HeightField: {
      if (s.kind == Kind::HeightField) {
        // Under or on the surface right below the centre: touching (the
        // ground counts as solid).
        btScalar y;
        if (fieldSurface(s, local, y) && local.y() - radius <= y) return true;
      }
      SphereTriangleTest test(local, radius);
      const btVector3 r(radius, radius, radius);
      static_cast<const btConcaveShape*>(s.shape.get())->processAllTriangles(&test, local - r, local + r);
      return test.touched;
    }
  }
  return false;
}

bool PhysicsWorld::Impl::rayClosest(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                                    CastResult& out) {
  prepare();
  RayCollector cb(*this, mask, triggers, to - from);
  dynamics.rayTest(from, to, cb);
  if (!cb.best.collider) return false;
  out = cb.best;
  out.point = from.lerp(to, out.fraction);
  return true;
}

bool PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btVector3& from, const btVector3& to, uint32_t mask,
                               bool triggers, const btCollisionObject* ignore, CastResult& out) {
  prepare();
  SweepCollector cb(*this, mask, triggers, to - from, ignore);
  const btTransform a(btQuaternion::getIdentity(), from);
  const btTransform b(btQuaternion::getIdentity(), to);
  dynamics.convexSweepTest(&shape, a, b, cb);
  if (!cb.best.collider) return false;
  out = cb.best;
  return true;
}

// ---------------------------------------------------------------- PhysicsWorld

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                           QueryTriggers triggers) {
  hit = RaycastHit();
  if (!aim(direction, maxDistance)) return false;
  Impl::CastResult r;
  if (!impl_->rayClosest(toBt(origin), toBt(origin + direction * maxDistance), layerMask, impl_->hitTriggers(triggers),
                         r)) {
    return false;
  }
  hit = toHit(r, origin, direction, maxDistance);
  return true;
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
  std::vector<RaycastHit> out;
  if (!aim(direction, maxDistance)) return out;
  impl_->prepare();
  const btVector3 from = toBt(origin), to = toBt(origin + direction * maxDistance);
  std::vector<Impl::CastResult> all;
  RayCollector cb(*impl_, layerMask, impl_->hitTriggers(triggers), to - from);
  cb.all = &all;
  impl_->dynamics.rayTest(from, to, cb);
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.fraction < b.fraction; });
  // One hit per collider: the nearest (a mesh can be crossed many times).
  std::vector<const ColliderRecord*> seen;
  for (const Impl::CastResult& r : all) {
    if (std::find(seen.begin(), seen.end(), r.collider) != seen.end()) continue;
    seen.push_back(r.collider);
    out.push_back(toHit(r, origin, direction, maxDistance));
  }
  return out;
}

bool PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                              uint32_t layerMask, QueryTriggers triggers) {
  hit = RaycastHit();
  if (!aim(direction, maxDistance)) return false;
  const btSphereShape sphere(std::max(radius, 1e-4f));
  Impl::CastResult r;
  if (!impl_->sweep(sphere, toBt(origin), toBt(origin + direction * maxDistance), layerMask,
                    impl_->hitTriggers(triggers), nullptr, r)) {
    return false;
  }
  hit = toHit(r, origin, direction, maxDistance);
  hit.point = toFw(r.point);
  return true;
}

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, uint32_t layerMask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  impl_->forEachOverlap(toBt(centre), radius, layerMask, impl_->hitTriggers(triggers), [&](ColliderRecord& c) {
    out.push_back(c.collider);
    return true;
  });
  return out;
}

int PhysicsWorld::overlapSphere(Vec3 centre, float radius, std::span<Collider*> results, uint32_t layerMask,
                                QueryTriggers triggers) {
  size_t n = 0;
  if (results.empty()) return 0;
  impl_->forEachOverlap(toBt(centre), radius, layerMask, impl_->hitTriggers(triggers), [&](ColliderRecord& c) {
    results[n++] = c.collider;
    return n < results.size();
  });
  return int(n);
}

bool PhysicsWorld::segmentCast(Vec3 from, Vec3 to, float radius, SegmentHit& hit, uint32_t layerMask,
                               QueryTriggers triggers) {
  hit = SegmentHit();
  if (glm::length(to - from) < 1e-9f) return false;
  const bool withTriggers = impl_->hitTriggers(triggers);
  Impl::CastResult r;
  bool found;
  if (radius <= 0) {
    found = impl_->rayClosest(toBt(from), toBt(to), layerMask, withTriggers, r);
  } else {
    const btSphereShape sphere(radius);
    found = impl_->sweep(sphere, toBt(from), toBt(to), layerMask, withTriggers, nullptr, r);
  }
  if (!found) return false;
  hit.collider = r.collider->collider;
  hit.point = toFw(r.point);
  hit.normal = glm::normalize(toFw(r.normal));
  hit.fraction = r.fraction;
  return true;
}

}  // namespace fw
