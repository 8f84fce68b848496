/*
 * Stores keyframes sorted by time and interpolates between the two that surround a given time. The
 * constructor and addKey keep that order, which the binary search in evaluate relies on.
 */
#include "engine/core/AnimationCurve.h"

#include <algorithm>

namespace fw {

// The stable sort leaves keys with equal times in the order given, which lets two keys at one time
// form a step.
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
  return AnimationCurve({{t0, value, 0, 0}, {t1, value, 0, 0}});
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
  // Only the two tangents facing the segment matter, as evaluate holds the end values outside it.
  // From (0, 0) to (2, 10) the slope is 5, and evaluate(1) gives 5.
  const float slope = t1 == t0 ? 0 : (v1 - v0) / (t1 - t0);
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

float AnimationCurve::evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  // The two early returns above leave t strictly between the first and last times, so both next
  // and the key before it exist.
  const auto next =
      std::upper_bound(keys_.begin(), keys_.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
  const Keyframe& b = *next;
  const Keyframe& a = *(next - 1);
  const float dt = b.time - a.time;
  if (dt <= 0) return b.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  const float h00 = 2 * s3 - 3 * s2 + 1;
  const float h10 = s3 - 2 * s2 + s;
  const float h01 = -2 * s3 + 3 * s2;
  const float h11 = s3 - s2;
  // Tangents are slopes per unit of time, so they are scaled by dt to fit the 0 to 1 range of s.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

int AnimationCurve::addKey(Keyframe key) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                   [](float time, const Keyframe& k) { return time < k.time; });
  return int(keys_.insert(at, key) - keys_.begin());
}

void AnimationCurve::removeKey(int index) {
  if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

// An end key takes the slope towards its one neighbour, and a lone key gets 0. For keys (0, 0),
// (1, 2), (3, 2) the middle slope is (2 + 0) / 2 = 1, and weight 1 halves it to 0.5.
void AnimationCurve::smoothTangents(int index, float weight) {
  if (index < 0 || index >= length()) return;
  Keyframe& k = keys_[size_t(index)];
  float slope = 0;
  if (index > 0 && index + 1 < length()) {
    const Keyframe& p = keys_[size_t(index - 1)];
    const Keyframe& n = keys_[size_t(index + 1)];
    const float inSlope = (k.value - p.value) / std::max(k.time - p.time, 1e-6f);
    const float outSlope = (n.value - k.value) / std::max(n.time - k.time, 1e-6f);
    slope = 0.5f * (inSlope + outSlope);
  } else if (index + 1 < length()) {
    const Keyframe& n = keys_[size_t(index + 1)];
    slope = (n.value - k.value) / std::max(n.time - k.time, 1e-6f);
  } else if (index > 0) {
    const Keyframe& p = keys_[size_t(index - 1)];
    slope = (k.value - p.value) / std::max(k.time - p.time, 1e-6f);
  }
  slope *= 1.0f / (1.0f + std::max(weight, 0.0f));
  k.inTangent = k.outTangent = slope;
}

}  // namespace fw
