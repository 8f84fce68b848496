/*
 * A curve of keyframes with tangents, the way designers shape fall-offs,
 * rolloffs and eases in component fields. Evaluation is cubic Hermite between
 * keys and holds the end values outside the keyed range.
 *
 * In content files: {"keys": [[time, value], [time, value, inTangent, outTangent], ...]}
 * (two-number keys get smooth tangents).
 */
#pragma once

#include <vector>

namespace fw {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve constant(float t0, float t1, float value);
  static AnimationCurve linear(float t0, float v0, float t1, float v1);
  static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

  float evaluate(float time) const;

  // Adds a key in time order and returns its index.
  int addKey(Keyframe key);
  void removeKey(int index);
  // Sets the key's in and out tangents to the slope of its neighbours;
  // weight 0 is the plain average, positive weights flatten the key.
  void smoothTangents(int index, float weight = 0);

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return int(keys_.size()); }

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace fw
