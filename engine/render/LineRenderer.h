/*
 * A polyline drawn as a flat ribbon that turns to face the camera, with a
 * width and colour blended from start to end. Positions are in world space,
 * or in the object's own space when useWorldSpace is off.
 *
 *   auto& line = o.addComponent<LineRenderer>();
 *   line.positions = {{0, 1, 0}, {5, 1, 0}};
 *   line.startWidth = line.endWidth = 0.05f;
 */
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class LineRenderer : public Component {
 public:
  std::vector<Vec3> positions;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  Color startColor = Color::white();
  Color endColor = Color::white();
  bool useWorldSpace = true;
  bool loop = false;      // joins the last point back to the first
  bool additive = false;  // glowing lines add light instead of covering

  int positionCount() const { return int(positions.size()); }
  void setPositionCount(int n) { positions.resize(size_t(n < 0 ? 0 : n)); }
  void setPosition(int index, Vec3 p);
  Vec3 getPosition(int index) const;
  // The points in world space.
  void worldPositions(std::vector<Vec3>& out) const;

  static void describe(TypeBuilder<LineRenderer>& t);
};

}  // namespace fw
