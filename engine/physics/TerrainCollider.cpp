/*
 * Keeps a grid of heights and serves it in two ways: shape() hands it over as a height field, and
 * heightAt() interpolates it directly, without a physics query. setHeights() stores its input
 * unchecked, so heightAt() tests the counts itself.
 */
#include "engine/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace fw {

FW_REGISTER_TYPE(TerrainCollider);

void TerrainCollider::setHeights(int samplesX, int samplesZ, std::vector<float> heights, Vec3 size) {
  samplesX_ = samplesX;
  samplesZ_ = samplesZ;
  heights_ = std::move(heights);
  size_ = size;
  shapeChanged();
}

float TerrainCollider::heightAt(Vec3 worldPoint) const {
  const Vec3 origin = transform().position();
  if (samplesX_ < 2 || samplesZ_ < 2 || heights_.size() != size_t(samplesX_) * size_t(samplesZ_)) return origin.y;
  const float fx = (worldPoint.x - origin.x) / size_.x * float(samplesX_ - 1);
  const float fz = (worldPoint.z - origin.z) / size_.z * float(samplesZ_ - 1);
  // Written as a negated test so that NaN, as from 0 / 0 with a zero size, also counts as outside.
  if (!(fx >= 0 && fz >= 0 && fx <= float(samplesX_ - 1) && fz <= float(samplesZ_ - 1))) return origin.y;
  // Keeps the far edge in the last cell: with 129 samples, fx = 128 gives x0 = 127 and tx = 1, so
  // x0 + 1 stays in range.
  const int x0 = std::min(int(fx), samplesX_ - 2);
  const int z0 = std::min(int(fz), samplesZ_ - 2);
  const float tx = fx - float(x0);
  const float tz = fz - float(z0);
  const auto h = [&](int x, int z) { return heights_[size_t(z) * size_t(samplesX_) + size_t(x)]; };
  // The same split as the collision triangles: the diagonal from (x0, z0) to (x0+1, z0+1).
  float v;
  if (tx >= tz) {
    v = h(x0, z0) + (h(x0 + 1, z0) - h(x0, z0)) * tx + (h(x0 + 1, z0 + 1) - h(x0 + 1, z0)) * tz;
  } else {
    v = h(x0, z0) + (h(x0, z0 + 1) - h(x0, z0)) * tz + (h(x0 + 1, z0 + 1) - h(x0, z0 + 1)) * tx;
  }
  return origin.y + v * size_.y;
}

ColliderShape TerrainCollider::shape() const {
  ColliderShape s;
  s.kind = ColliderShape::Kind::HeightField;
  s.centre = centre();
  s.heights = heights_;
  s.samplesX = samplesX_;
  s.samplesZ = samplesZ_;
  s.size = size_;
  return s;
}

}  // namespace fw
