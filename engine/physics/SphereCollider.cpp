/*
 * Turns a radius and a centre into a sphere shape.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>

namespace fw {

FW_REGISTER_TYPE(SphereCollider);

void SphereCollider::setRadius(float radius) {
  radius_ = std::fabs(radius);
  shapeChanged();
}

ColliderShape SphereCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::Sphere;
  s.centre = centre();
  // Reflection can set radius_ without setRadius(), so the sign is dropped here too.
  s.radius = std::fabs(radius_);
  return s;
}

}  // namespace fw
