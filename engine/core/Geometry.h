/*
 * Small geometric value types shared by layers that must agree on them: a
 * ray (cameras make them, physics casts them) and a screen rectangle in
 * pixels with (0, 0) at the bottom-left (input targets, UI, 2D drawing).
 */
#pragma once

#include "engine/core/Math.h"

namespace fw {

struct Ray {
  Vec3 origin{0};
  Vec3 direction{0, 0, 1};  // unit length

  Vec3 point(float distance) const { return origin + direction * distance; }
};

struct ScreenRect {
  Vec2 min{0};
  Vec2 max{0};

  static ScreenRect fromPositionSize(Vec2 position, Vec2 size) { return {position, position + size}; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  bool contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
  bool empty() const { return max.x <= min.x || max.y <= min.y; }
  ScreenRect intersect(const ScreenRect& o) const {
    return {glm::max(min, o.min), glm::min(max, o.max)};
  }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace fw
