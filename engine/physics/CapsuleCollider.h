/*
 * A capsule collider: `height` end to end (caps included, never less than
 * twice the radius) along `direction` (0 x, 1 y, 2 z of the object's own
 * axes), around `centre`.
 *
 *   auto& c = o.addComponent<CapsuleCollider>();
 *   c.setRadius(0.3f);
 *   c.setHeight(1.8f);
 */
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);
  float height() const { return height_; }
  void setHeight(float height);
  int direction() const { return direction_; }
  void setDirection(int axis);

  ColliderShape shape() const override;

  static void describe(TypeBuilder<CapsuleCollider>& t) {
    t.inherit<Collider>()
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("direction", &CapsuleCollider::direction_);
  }

 private:
  float radius_ = 0.5f;
  float height_ = 2;
  int direction_ = 1;
};

}  // namespace fw
