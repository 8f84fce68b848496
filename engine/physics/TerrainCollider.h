/*
 * A static height field for terrain: samplesX × samplesZ heights, stored row
 * by row (x fastest), spread evenly over `size.x` × `size.z` from the
 * object's origin toward +x and +z; each height is multiplied by `size.y`.
 *
 *   auto& t = ground.addComponent<TerrainCollider>();
 *   t.setHeights(129, 129, heights, {256, 40, 256});
 *
 * A terrain never moves with a body. Heights that do not match the sample
 * counts are refused with an error and the terrain collides with nothing.
 */
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace fw {

class TerrainCollider : public Collider {
 public:
  int samplesX() const { return samplesX_; }
  int samplesZ() const { return samplesZ_; }
  Vec3 size() const { return size_; }
  const std::vector<float>& heights() const { return heights_; }
  void setHeights(int samplesX, int samplesZ, std::vector<float> heights, Vec3 size);
  // Terrain height (world y) under a world point; the object's y when the
  // point lies outside the terrain.
  float heightAt(Vec3 worldPoint) const;

  ColliderShape shape() const override;

  static void describe(TypeBuilder<TerrainCollider>& t) {
    t.inherit<Collider>()
        .field("samplesX", &TerrainCollider::samplesX_)
        .field("samplesZ", &TerrainCollider::samplesZ_)
        .field("heights", &TerrainCollider::heights_)
        .field("size", &TerrainCollider::size_);
  }

 private:
  int samplesX_ = 0;
  int samplesZ_ = 0;
  std::vector<float> heights_;
  Vec3 size_{1};
};

}  // namespace fw
