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

// Finds which part of the triangle lies nearest to p: a corner, an edge or the face. d1 to d6
// project p, seen from each corner, onto ab and ac. With a = (0,0,0), b = (1,0,0), c = (0,1,0) and
// p = (2,-1,0), d3 is 1 and d4 is -1, so b is returned.
btVector3 closestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
  const btVector3 ab = b - a, ac = c - a, ap = p - a;
  const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
  if (d1 <= 0 && d2 <= 0) return a;
  const btVector3 bp = p - b;
  const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
  if (d3 >= 0 && d4 <= d3) return b;
  const btScalar vc = d1 * d4 - d3 * d2;
  // On edge ab, d1 / (d1 - d3) is how far along p projects. In the same triangle p = (0.25,-1,0)
  // has d1 = 0.25 and d3 = -0.75, which gives (0.25,0,0).
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  const btVector3 cp = p - c;
  const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
  if (d6 >= 0 && d5 <= d6) return c;
  const btScalar vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  const btScalar va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  // p projects inside the face, and va, vb and vc are the unscaled weights of a, b and c. For p =
  // (0.25,0.25,1) they are 0.5, 0.25 and 0.25, so the answer is (0.25,0.25,0).
  const btScalar denom = 1 / (va + vb + vc);
  return a + ab * (vb * denom) + ac * (vc * denom);
}

// Receives candidate triangles from Bullet and remembers whether one comes within the radius;
// exact contact counts. The centre must be in the same frame as the triangles. Once touched is
// set, later triangles skip the distance test.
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
  // The shape's origin is the middle of the grid. With 5 samples spaced 2 apart, local x = -4
  // becomes sample 0 and x = 0 becomes sample 2.
  const float fx = local.x() / s.spacingX + 0.5f * float(s.samplesX - 1);
  const float fz = local.z() / s.spacingZ + 0.5f * float(s.samplesZ - 1);
  // The negated form also rejects NaN, which would fail each comparison and must not reach the
  // integer casts below.
  if (!(fx >= 0 && fz >= 0 && fx <= float(s.samplesX - 1) && fz <= float(s.samplesZ - 1))) return false;
  // A point on the far edge belongs to the last cell. With 5 samples and fx = 4, x0 is 3 and tx is
  // 1, so reading x0 + 1 stays inside the row.
  const int x0 = std::min(int(fx), s.samplesX - 2);
  const int z0 = std::min(int(fz), s.samplesZ - 2);
  const float tx = fx - float(x0), tz = fz - float(z0);
  const auto h = [&](int x, int z) { return s.heights[size_t(z) * size_t(s.samplesX) + size_t(x)]; };
  float v;
  // Each cell is split along the diagonal from (x0, z0) to (x0 + 1, z0 + 1), the same split
  // rayHeightField() uses. With corner heights 0 at (x0, z0), 2 at (x0 + 1, z0) and 4 at the
  // opposite corner, tx = 0.5 and tz = 0.25 give 0 + 1 + 0.5 = 1.5.
  if (tx >= tz) {
    v = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx + (h(x0 + 1, z0 + 1) - h(x0 + 1, z0)) * tz;
  } else {
    v = h(x0, z0) + (h(x0, z0 + 1) - h(x0, z0)) * tz + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
  }
  // Raw heights become shape-frame heights by the same formula as in rayHeightField(), so both
  // agree on where the ground is.
  y = (v - s.heightMid) * s.heightScale;
  return true;
}

// A triangle mesh with an owner is handled as a convex hull, so only one without an owner counts
// as two-sided triangles here.
bool concave(const ColliderRecord& c) {
  return !c.owner && (c.shape.kind == Kind::TriangleMesh || c.shape.kind == Kind::HeightField);
}

// Ray (segment from a to b, in the shape's frame) against the plain shapes;
// t is the fraction along the segment. A segment starting inside misses.
bool rayPrimitive(const detail::BulletShape& s, const btVector3& a, const btVector3& b, btScalar& t, btVector3& n) {
  // d keeps the segment's full length, so the solutions below are fractions from 0 to 1 and need
  // no rescaling.
  const btVector3 d = b - a;
  // Solves for the first point at distance r from the centre. From (-2,0,0) to (2,0,0) against
  // radius 1 at the origin, c = 3, bb = -8, aa = 16 and disc = 16, so tt = (8 - 4) / 16 = 0.25, at
  // x = -1.
  const auto sphere = [&](const btVector3& centre, float r, btScalar& tt, btVector3& nn) {
    const btVector3 o = a - centre;
    const btScalar c = o.length2() - r * r;
    if (c <= 0) return false;
    const btScalar bb = o.dot(d), aa = d.length2();
    const btScalar disc = bb * bb - aa * c;
    // bb >= 0 means the segment moves away. It also catches a zero-length segment before the
    // division by aa.
    if (bb >= 0 || disc < 0) return false;
    tt = (-bb - std::sqrt(disc)) / aa;
    if (tt > 1) return false;
    nn = (o + d * tt) / r;
    return true;
  };
  switch (s.kind) {
    case Kind::Sphere:
      return sphere(btVector3(0, 0, 0), s.radius, t, n);
    case Kind::Box: {
      // Intersects the spans in which the segment lies between each pair of faces. With half
      // extents of 1, going from (-3,0,0) to (5,0,0) enters x at 2/8 = 0.25 and leaves at 4/8 =
      // 0.5, so the hit is at 0.25 with normal (-1,0,0).
      btScalar enter = 0, leave = 1;
      int axis = -1;
      float sign = 0;
      bool inside = true;
      for (int i = 0; i < 3; ++i) {
        const btScalar he = s.halfExtents[i];
        if (a[i] < -he || a[i] > he) inside = false;
        // A segment parallel to these faces can't be divided by d[i]: it misses if outside them,
        // otherwise this axis sets no limit.
        if (std::fabs(d[i]) < 1e-12f) {
          if (a[i] < -he || a[i] > he) return false;
          continue;
        }
        btScalar t0 = (-he - a[i]) / d[i], t1 = (he - a[i]) / d[i];
        float side = -1;
        // Moving in the negative direction reaches the positive face first, so the span is swapped
        // and the normal's sign with it.
        if (t0 > t1) {
          std::swap(t0, t1);
          side = 1;
        }
        // The latest entry decides the face that is hit, since the segment is in the box only when
        // it is between all three pairs.
        if (t0 > enter) {
          enter = t0;
          axis = i;
          sign = side;
        }
        leave = std::min(leave, t1);
        if (enter > leave) return false;
      }
      if (inside || axis < 0) return false;
      t = enter;
      n = btVector3(0, 0, 0);
      n[axis] = sign;
      return true;
    }
    case Kind::Capsule: {
      btVector3 axisDir(0, 0, 0);
      axisDir[s.axis] = 1;
      const btVector3 top = axisDir * s.halfLength, bottom = -top;
      // Inside: closer to the axis segment than the radius.
      const btScalar along = std::clamp(a[s.axis], -s.halfLength, s.halfLength);
      if ((a - axisDir * along).length2() <= s.radius * s.radius) return false;
      bool found = false;
      // 2 lies beyond the largest valid fraction, so the first real hit replaces it.
      btScalar best = 2;
      btVector3 bestN;
      // The straight part: a cylinder around the axis.
      btVector3 o = a, dd = d;
      // Without the axis component the cylinder becomes a circle, solved like the sphere above.
      o[s.axis] = 0;
      dd[s.axis] = 0;
      const btScalar qa = dd.length2(), qb = o.dot(dd), qc = o.length2() - s.radius * s.radius;
      // A start within the endless cylinder but past its ends has qc <= 0 and can only enter
      // through a cap, so this part is skipped.
      if (qa > 1e-12f && qc > 0 && qb < 0) {
        const btScalar disc = qb * qb - qa * qc;
        if (disc >= 0) {
          const btScalar tt = (-qb - std::sqrt(disc)) / qa;
          const btScalar h = a[s.axis] + d[s.axis] * tt;
          // A hit past the ends of the straight part is dropped and left to the cap spheres.
          if (tt <= 1 && h >= -s.halfLength && h <= s.halfLength) {
            found = true;
            best = tt;
            bestN = (o + dd * tt) / s.radius;
          }
        }
      }
      // The caps are tested as whole spheres. Their inner halves lie inside the capsule, so a
      // segment from outside meets the true surface no later than those.
      for (const btVector3& cap : {top, bottom}) {
        btScalar tt;
        btVector3 nn;
        if (sphere(cap, s.radius, tt, nn) && tt < best) {
          found = true;
          best = tt;
          bestN = nn;
        }
      }
      if (!found) return false;
      t = best;
      n = bestN;
      return true;
    }
    default:
      return false;
  }
}

// Möller-Trumbore, both faces.
bool rayTriangle(const btVector3& a, const btVector3& d, const btVector3& p0, const btVector3& p1, const btVector3& p2,
                 btScalar& t) {
  // u and v are the weights of p1 and p2 at the crossing, and t is the fraction along d. For p0 =
  // (0,0,0), p1 = (1,0,0), p2 = (0,0,1), a = (0.25,1,0.25) and d = (0,-2,0), det is -2, u and v
  // are 0.25 and t is 0.5.
  const btVector3 e1 = p1 - p0, e2 = p2 - p0;
  const btVector3 h = d.cross(e2);
  const btScalar det = e1.dot(h);
  // Rejects a segment parallel to the plane and a triangle with no area. The sign of det is not
  // tested, so either face can be hit.
  if (std::fabs(det) < 1e-12f) return false;
  const btScalar inv = 1 / det;
  const btVector3 s = a - p0;
  const btScalar u = s.dot(h) * inv;
  if (u < 0 || u > 1) return false;
  const btVector3 q = s.cross(e1);
  const btScalar v = d.dot(q) * inv;
  if (v < 0 || u + v > 1) return false;
  t = e2.dot(q) * inv;
  return t >= 0 && t <= 1;
}

// Ray against a height field, walking its cells in the ray's order so the
// first cell hit holds the nearest hit.
bool rayHeightField(const detail::BulletShape& s, const btVector3& a, const btVector3& b, btScalar& t, btVector3& n,
                    int& triangle) {
  const btVector3 d = b - a;
  const int cellsX = s.samplesX - 1, cellsZ = s.samplesZ - 1;
  const float halfX = 0.5f * float(cellsX), halfZ = 0.5f * float(cellsZ);
  // In grid units: x and z count samples; y stays in metres.
  const btScalar gx = a.x() / s.spacingX + halfX, gz = a.z() / s.spacingZ + halfZ;
  const btScalar dx = d.x() / s.spacingX, dz = d.z() / s.spacingZ;
  // The part of the segment still worth walking, narrowed by each clip call. Origin -2 with delta
  // 8 against 0 to 4 leaves 0.25 to 0.75.
  btScalar t0 = 0, t1 = 1;
  const auto clip = [&](btScalar origin, btScalar delta, btScalar lo, btScalar hi) {
    if (std::fabs(delta) < 1e-12f) return origin >= lo && origin <= hi;
    btScalar u0 = (lo - origin) / delta, u1 = (hi - origin) / delta;
    if (u0 > u1) std::swap(u0, u1);
    t0 = std::max(t0, u0);
    t1 = std::min(t1, u1);
    return t0 <= t1;
  };
  // Clips to the grid's sides and to its height range, so a segment passing above all the terrain
  // ends here without visiting a cell.
  if (!clip(gx, dx, 0, btScalar(cellsX)) || !clip(gz, dz, 0, btScalar(cellsZ)) ||
      !clip(a.y(), d.y(), s.lowY, s.highY)) {
    return false;
  }
  const auto vertex = [&](int x, int z) {
    const float h = s.heights[size_t(z) * size_t(s.samplesX) + size_t(x)];
    return btVector3((float(x) - halfX) * s.spacingX, (h - s.heightMid) * s.heightScale,
                     (float(z) - halfZ) * s.spacingZ);
  };
  btScalar px = gx + dx * t0, pz = gz + dz * t0;
  // Entering at the far edge, or rounding, can give an index one past the last cell; the clamp
  // keeps the vertex reads in range.
  int ix = std::clamp(int(std::floor(px)), 0, cellsX - 1);
  int iz = std::clamp(int(std::floor(pz)), 0, cellsZ - 1);
  const int stepX = dx > 0 ? 1 : -1, stepZ = dz > 0 ? 1 : -1;
  const btScalar inf = BT_LARGE_FLOAT;
  // deltaX and deltaZ are the fractions of the segment needed to cross one cell; nextX and nextZ
  // are the fractions at which the next grid line is met. With t0 = 0, px = 0.25 and dx = 4, nextX
  // is 0.75 / 4 = 0.1875 and deltaX is 0.25. An axis without movement gets a huge value and is not
  // stepped.
  const btScalar deltaX = std::fabs(dx) > 1e-12f ? std::fabs(1 / dx) : inf;
  const btScalar deltaZ = std::fabs(dz) > 1e-12f ? std::fabs(1 / dz) : inf;
  btScalar nextX =
      std::fabs(dx) > 1e-12f ? t0 + ((dx > 0 ? btScalar(ix + 1) - px : px - btScalar(ix)) / std::fabs(dx)) : inf;
  btScalar nextZ =
      std::fabs(dz) > 1e-12f ? t0 + ((dz > 0 ? btScalar(iz + 1) - pz : pz - btScalar(iz)) / std::fabs(dz)) : inf;
  // A straight line crosses each grid line at most once, so cellsX + cellsZ + 2 passes cover the
  // longest walk and bound the loop.
  for (int guard = 0; guard < cellsX + cellsZ + 2; ++guard) {
    const btVector3 v00 = vertex(ix, iz), v10 = vertex(ix + 1, iz), v11 = vertex(ix + 1, iz + 1),
                    v01 = vertex(ix, iz + 1);
    btScalar best = 2, tt;
    int which = -1;
    // Both triangles are tested, since a steep cell can be crossed twice and the nearer crossing
    // must win.
    if (rayTriangle(a, d, v00, v10, v11, tt) && tt < best) best = tt, which = 0;
    if (rayTriangle(a, d, v00, v11, v01, tt) && tt < best) best = tt, which = 1;
    if (which >= 0) {
      t = best;
      // The edge order makes both normals point up; a segment coming from below then gets the
      // reverse, facing its start.
      n = which == 0 ? (v11 - v00).cross(v10 - v00) : (v01 - v00).cross(v11 - v00);
      n.normalize();
      if (n.dot(d) > 0) n = -n;
      // Two triangles per cell, row by row along x. With 4 cells in a row, the second triangle of
      // cell (1, 2) is (2 * 4 + 1) * 2 + 1 = 19.
      triangle = (iz * cellsX + ix) * 2 + which;
      return true;
    }
    // The next crossing lies past the clipped part, so no later cell can hold a hit.
    if (std::min(nextX, nextZ) > t1) return false;
    if (nextX < nextZ) {
      ix += stepX;
      nextX += deltaX;
    } else {
      iz += stepZ;
      nextZ += deltaZ;
    }
    if (ix < 0 || iz < 0 || ix >= cellsX || iz >= cellsZ) return false;
  }
  return false;
}

// Shapes whose rays we answer ourselves.
bool isPrimitive(const detail::BulletShape& s) {
  // A height field without samples is excluded, because rayHeightField() would read from an empty
  // array.
  return s.shape && (s.kind == Kind::Sphere || s.kind == Kind::Box || s.kind == Kind::Capsule ||
                     (s.kind == Kind::HeightField && !s.heights.empty()));
}

// Gathers ray hits from two sources: plain shapes are solved inside needsCollision(), which then
// returns false, while other shapes reach addSingleResult() through Bullet. Both give fractions of
// the same whole segment, so they compare directly. It keeps the nearest hit in best, or each hit
// in all when that is set.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld::Impl& i, uint32_t m, bool t, const btVector3& f, const btVector3& d)
      : impl(i), mask(m), triggers(t), from(f), dir(d) {}
  // Plain shapes are tested here, cheaper than Bullet's general convex
  // cast; only meshes and terrain go on to Bullet.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (!impl.objectMayPass(o, mask, triggers)) return false;
    if (o->getUserIndex() == detail::kBodyRecord) {
      const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
      // A body is handled as a whole: one part that isn't primitive sends the entire object to
      // Bullet. Testing some parts here as well would report them twice.
      bool plain = true;
      for (const ColliderRecord* p : b->parts) plain = plain && isPrimitive(p->shape);
      if (!plain) return true;
      for (ColliderRecord* p : b->parts) test(*p);
      return false;
    }
    auto* c = static_cast<ColliderRecord*>(o->getUserPointer());
    if (!isPrimitive(c->shape)) return true;
    test(*c);
    return false;
  }
  void test(ColliderRecord& c) const {
    if (!impl.accepts(c, mask, triggers)) return;
    const btTransform t = impl.shapeWorld(c);
    btScalar f;
    btVector3 n;
    int triangle = -1;
    // Moving both end points into the shape's frame keeps the fraction valid; only the normal has
    // to be turned back to world space.
    const btVector3 a = t.invXform(from), b = t.invXform(from + dir);
    const bool found = c.shape.kind == Kind::HeightField ? rayHeightField(c.shape, a, b, f, n, triangle)
                                                         : rayPrimitive(c.shape, a, b, f, n);
    if (!found) return;
    // The point stays zero here; rayClosest() and toHit() work it out from the fraction.
    const PhysicsWorld::Impl::CastResult hit{&c, float(f), btVector3(0, 0, 0), t.getBasis() * n, triangle};
    if (all) {
      all->push_back(hit);
    } else if (f < m_closestHitFraction) {
      // Bullet asks through a const member; the record is ours to keep.
      auto* self = const_cast<RayCollector*>(this);
      // Bullet reads this same fraction, so a near hit found here lets it discard farther
      // candidates.
      self->m_closestHitFraction = f;
      self->best = hit;
    }
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const btCollisionObject* o = r.m_collisionObject;
    const bool body = o->getUserIndex() == detail::kBodyRecord;
    // For a body this number selects the part that was hit; for a single collider it is the
    // triangle. That is why a body's hit reports -1 as its triangle.
    const int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderRecord* c = impl.colliderOf(o, body ? index : -1);
    // Returning the unchanged fraction ignores this hit and lets the search go on as before.
    if (!c || !impl.accepts(*c, mask, triggers)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal : o->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (n.dot(dir) > 0) n = -n;
    const PhysicsWorld::Impl::CastResult hit{c, r.m_hitFraction, btVector3(0, 0, 0), n, body ? -1 : index};
    if (all) {
      // The closest fraction is left alone when gathering everything, otherwise hits behind this
      // one would be cut off.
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
  btVector3 from;
  btVector3 dir;  // the whole segment
  PhysicsWorld::Impl::CastResult best;
  std::vector<PhysicsWorld::Impl::CastResult>* all = nullptr;
};

// Keeps the nearest accepted hit of a moving convex shape. Unlike the ray collector it leaves all
// shape tests to Bullet, and it can leave out one object, such as the mover whose own capsule is
// being swept.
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
    // Reached only by hits that oppose the motion, so a floor the shape merely slides along can't
    // hide a wall farther on.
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

// dir must have length 1 and reach must be the length that was cast: fraction 0.25 of reach 8 is
// distance 2. For a sphere cast the point computed here is the sphere's centre, so sphereCast()
// replaces it with the contact.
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
  // Written so that NaN fails too; dividing by the length of a zero direction would spread NaN
  // into the cast.
  if (!(len > 1e-12f) || !(maxDistance > 0)) return false;
  direction /= len;
  // Changes the caller's value, so that the cast and the later distance = fraction * reach use the
  // same limited length.
  maxDistance = std::min(maxDistance, kMaxReach);
  return true;
}

}  // namespace

// ---------------------------------------------------------------- Impl

bool PhysicsWorld::Impl::sphereTouches(const ColliderRecord& c, const btVector3& centre, float radius) const {
  const detail::BulletShape& s = c.shape;
  if (!s.shape) return false;
  const btTransform t = shapeWorld(c);
  // The box, capsule and triangle tests below work in the shape's frame, where the sphere's radius
  // is unchanged.
  const btVector3 local = t.invXform(centre);
  switch (s.kind) {
    case Kind::Box: {
      const btVector3 he = toBt(s.halfExtents);
      // Clamping gives the box's nearest point. With half extents of 1, centre (3,0,0) has nearest
      // point (1,0,0), so radius 2 just touches; a centre inside the box is its own nearest point.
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
      // The nearest point on the axis segment reduces the capsule to a sphere around that point.
      onAxis[s.axis] = std::clamp(local[s.axis], -s.halfLength, s.halfLength);
      const float reach = s.radius + radius;
      return (local - onAxis).length2() <= reach * reach;
    }
    case Kind::ConvexMesh:
    case Kind::TriangleMesh:
      // An owned triangle mesh holds a convex shape, so the cast below is valid for it; an unowned
      // one must take the triangle path.
      if (s.kind == Kind::ConvexMesh || c.owner) {
        btSphereShape sphere(std::max(radius, 1e-4f));
        btVoronoiSimplexSolver simplex;
        btGjkEpaPenetrationDepthSolver depth;
        btGjkPairDetector gjk(&sphere, static_cast<const btConvexShape*>(s.shape.get()), &simplex, &depth);
        btGjkPairDetector::ClosestPointInput in;
        // This pair is set up in world space: the sphere uses centre, not local, and the hull
        // brings its own transform.
        in.m_transformA = btTransform(btQuaternion::getIdentity(), centre);
        in.m_transformB = t;
        btPointCollector out;
        gjk.getClosestPoints(in, out, nullptr);
        // The depth solver supplies a negative distance for overlapping shapes; zero means they
        // just touch.
        return out.m_hasResult && out.m_distance <= 0;
      }
      [[fallthrough]];
    case Kind::HeightField: {
      if (s.kind == Kind::HeightField) {
        // Under or on the surface right below the centre: touching (the
        // ground counts as solid).
        btScalar y;
        // A sphere wholly under the terrain meets no triangle, so the height comparison has to
        // catch it.
        if (fieldSurface(s, local, y) && local.y() - radius <= y) return true;
      }
      SphereTriangleTest test(local, radius);
      const btVector3 r(radius, radius, radius);
      // The sphere's bounding box limits which triangles are visited; the callback then does the
      // exact test.
      static_cast<const btConcaveShape*>(s.shape.get())->processAllTriangles(&test, local - r, local + r);
      // Only the surface counts for a triangle mesh: a sphere floating inside a closed one gives
      // false.
      return test.touched;
    }
  }
  return false;
}

bool PhysicsWorld::Impl::rayClosest(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers,
                                    CastResult& out) {
  prepare();
  RayCollector cb(*this, mask, triggers, from, to - from);
  dynamics.rayTest(from, to, cb);
  if (!cb.best.collider) return false;
  out = cb.best;
  // The collectors store no point for rays, so it is interpolated between the end points here.
  out.point = from.lerp(to, out.fraction);
  return true;
}

bool PhysicsWorld::Impl::sweep(const btConvexShape& shape, const btVector3& from, const btVector3& to, uint32_t mask,
                               bool triggers, const btCollisionObject* ignore, CastResult& out) {
  prepare();
  SweepCollector cb(*this, mask, triggers, to - from, ignore);
  // Both ends have no rotation, so the shape slides without turning and stays upright.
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
  // Cleared first, so a miss or an unusable direction leaves no data from an earlier cast.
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
  RayCollector cb(*impl_, layerMask, impl_->hitTriggers(triggers), from, to - from);
  cb.all = &all;
  impl_->dynamics.rayTest(from, to, cb);
  // Sorting has to come before the filter below, which keeps the first hit it sees. A at 0.6, B at
  // 0.2 and A at 0.3 end as B at 0.2, then A at 0.3.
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
  // Replaces the centre position from toHit() with the point where the sphere touched.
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
  // The callback writes before it compares n with the size, so an empty span must not get that
  // far.
  if (results.empty()) return 0;
  impl_->forEachOverlap(toBt(centre), radius, layerMask, impl_->hitTriggers(triggers), [&](ColliderRecord& c) {
    results[n++] = c.collider;
    // Turns false once the span is full; a further write would land past its end.
    return n < results.size();
  });
  return int(n);
}

bool PhysicsWorld::segmentCast(Vec3 from, Vec3 to, float radius, SegmentHit& hit, uint32_t layerMask,
                               QueryTriggers triggers) {
  hit = SegmentHit();
  // Points this close give no usable direction. There is no kMaxReach limit here: the end points
  // are used as given.
  if (glm::length(to - from) < 1e-9f) return false;
  const bool withTriggers = impl_->hitTriggers(triggers);
  Impl::CastResult r;
  bool found;
  // A radius of zero or less means a plain ray; both branches fill r.point with a world position,
  // so the code below serves either.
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
