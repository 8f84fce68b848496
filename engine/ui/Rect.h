/*
 * An axis-aligned rectangle: its minimum corner and its size. Canvases use it
 * with y up (screen pixels from the bottom-left); the immediate-mode GUI uses
 * it with y down from the top-left, as its callers write rectangles.
 */
#pragma once

#include "engine/core/Math.h"

namespace fw {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  static Rect fromMinMax(Vec2 min, Vec2 max) { return {min.x, min.y, max.x - min.x, max.y - min.y}; }

  Vec2 min() const { return {x, y}; }
  Vec2 max() const { return {x + width, y + height}; }
  Vec2 size() const { return {width, height}; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges count as inside, so a finger on a border hits the element.
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace fw
