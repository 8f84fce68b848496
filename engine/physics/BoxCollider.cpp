/*
 * Turns stored edge lengths into half extents (2 gives 1); shape() repeats abs because reflection
 * exposes size_ without the setter.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace fw {

FW_REGISTER_TYPE(BoxCollider);

void BoxCollider::setSize(Vec3 size) {
  size_ = glm::abs(size);
  shapeChanged();
}

ColliderShape BoxCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Box;
  s.centre = centre();
  s.halfExtents = glm::abs(size_) * 0.5f;
  return s;
}

}  // namespace fw
