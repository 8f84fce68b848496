/*
 * A sphere collider of `radius` around `centre`. With a non-uniform scale
 * the largest axis scale counts.
 *
 *   o.addComponent<SphereCollider>().setRadius(0.25f);
 */
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float radius);

  ColliderShape shape() const override;

  static void describe(TypeBuilder<SphereCollider>& t) {
    t.inherit<Collider>().field("radius", &SphereCollider::radius_);
  }

 private:
  float radius_ = 0.5f;
};

}  // namespace fw
