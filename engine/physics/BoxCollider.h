/*
 * A box collider: `size` is the full edge length along the object's own
 * axes, around `centre`.
 *
 *   o.addComponent<BoxCollider>().setSize({1, 0.2f, 1});
 */
#pragma once

#include "engine/physics/Collider.h"

namespace fw {

class BoxCollider : public Collider {
 public:
  Vec3 size() const { return size_; }
  void setSize(Vec3 size);

  ColliderShape shape() const override;

  static void describe(TypeBuilder<BoxCollider>& t) { t.inherit<Collider>().field("size", &BoxCollider::size_); }

 private:
  Vec3 size_{1};
};

}  // namespace fw
