/*
 * Gives checked access to a line's points and converts them to world space for drawing.
 */
#include "engine/render/LineRenderer.h"

#include <stdexcept>

#include "engine/core/Transform.h"

namespace fw {

// Replaces an existing point and never grows the line, so call setPositionCount() first. With 3
// points, index 3 throws "line position 3 of 3".
void LineRenderer::setPosition(int index, Vec3 p) {
  if (index < 0 || index >= positionCount()) {
    throw std::out_of_range("line position " + std::to_string(index) + " of " + std::to_string(positionCount()));
  }
  positions[size_t(index)] = p;
}

Vec3 LineRenderer::getPosition(int index) const {
  if (index < 0 || index >= positionCount()) {
    throw std::out_of_range("line position " + std::to_string(index) + " of " + std::to_string(positionCount()));
  }
  return positions[size_t(index)];
}

// Overwrites out, which must not be this line's own positions. The closing point of a loop is not
// added.
void LineRenderer::worldPositions(std::vector<Vec3>& out) const {
  out.clear();
  if (useWorldSpace) {
    out.assign(positions.begin(), positions.end());
    return;
  }
  const Mat4& m = transform().localToWorld();
  // w = 1 lets the translation apply: with the object moved to (10, 0, 0) and not rotated, (1, 0,
  // 0) becomes (11, 0, 0).
  for (const Vec3& p : positions) out.push_back(Vec3(m * Vec4(p, 1)));
}

void LineRenderer::describe(TypeBuilder<LineRenderer>& t) {
  t.field("positions", &LineRenderer::positions)
      .field("startWidth", &LineRenderer::startWidth)
      .field("endWidth", &LineRenderer::endWidth)
      .field("startColor", &LineRenderer::startColor)
      .field("endColor", &LineRenderer::endColor)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("loop", &LineRenderer::loop)
      .field("additive", &LineRenderer::additive);
}

FW_REGISTER_TYPE(LineRenderer);

}  // namespace fw
