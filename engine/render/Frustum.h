/*
 * The six planes of a camera's view volume, taken from its view-projection
 * matrix, for quick tests of bounding spheres (the renderer's own test and
 * the visibility culling share it).
 *
 *   const Frustum f(projection * view);
 *   if (f.sees(centre, radius)) ...
 *
 * A sphere that touches the volume counts as seen.
 */
#pragma once

#include <array>

#include "engine/core/Math.h"

namespace fw {

struct Frustum {
  // Left, right, bottom, top, near, far; normals point inwards, unit length.
  std::array<Vec4, 6> planes;

  Frustum() = default;
  explicit Frustum(const Mat4& viewProjection) {
    const Mat4& m = viewProjection;
    const auto row = [&](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1), row(3) - row(1), row(3) + row(2), row(3) - row(2)};
    for (Vec4& p : planes) p /= glm::length(Vec3(p));
  }

  bool sees(Vec3 centre, float radius) const {
    for (const Vec4& p : planes) {
      if (glm::dot(Vec3(p), centre) + p.w < -radius) return false;
    }
    return true;
  }

  enum class Overlap { Outside, Partly, Inside };
  // Where an axis-aligned box lies: wholly outside one plane, wholly inside
  // all of them, or neither (which may still miss the volume near a corner).
  Overlap box(Vec3 min, Vec3 max) const {
    Overlap result = Overlap::Inside;
    for (const Vec4& p : planes) {
      const Vec3 far(p.x >= 0 ? max.x : min.x, p.y >= 0 ? max.y : min.y, p.z >= 0 ? max.z : min.z);
      if (glm::dot(Vec3(p), far) + p.w < 0) return Overlap::Outside;
      const Vec3 near(p.x >= 0 ? min.x : max.x, p.y >= 0 ? min.y : max.y, p.z >= 0 ? min.z : max.z);
      if (glm::dot(Vec3(p), near) + p.w < 0) result = Overlap::Partly;
    }
    return result;
  }
};

}  // namespace fw
