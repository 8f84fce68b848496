/*
 * Describes a capsule by radius, height and axis; shape() repeats the setters' limits because
 * reflection exposes the fields directly.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

namespace fw {

FW_REGISTER_TYPE(CapsuleCollider);

void CapsuleCollider::setRadius(float radius) {
  radius_ = std::fabs(radius);
  shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
  height_ = std::fabs(height);
  shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
  direction_ = std::clamp(axis, 0, 2);
  shapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Capsule;
  s.centre = centre();
  s.radius = std::fabs(radius_);
  // Radius 0.5 with height 0.6 gives height 1: two caps and no straight part.
  s.height = std::max(std::fabs(height_), 2 * s.radius);
  s.axis = std::clamp(direction_, 0, 2);
  return s;
}

}  // namespace fw
