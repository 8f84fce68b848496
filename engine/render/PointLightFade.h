/*
 * Fades the point light on its object from the moment it is switched on:
 * for `duration` seconds its intensity is what the light was set to times
 * `intensityOverLife` (keys over 0..1 of the duration; no keys: straight
 * down to 0), and the curve's last value after that. A burst's glow, which
 * lights the smoke and the ground below and dies away with the stars.
 *
 *   {"type": "PointLight", "color": "#ffb060", "intensity": 8, "range": 70},
 *   {"type": "PointLightFade", "duration": 1.8, "intensityOverLife": {"keys": [[0, 1], [0.1, 0.7], [1, 0]]}}
 */
#pragma once

#include "engine/core/AnimationCurve.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class PointLight;

class PointLightFade : public Component {
 public:
  float duration = 1;
  AnimationCurve intensityOverLife;

  static void describe(TypeBuilder<PointLightFade>& t);

  // The share of the set intensity shown `seconds` after the light came on.
  float shareAt(double seconds) const;

  void onEnable() override;
  void onFrame() override;

 private:
  PointLight* light();

  double startedAt_ = 0;
  float setIntensity_ = 0;
  bool started_ = false;
};

}  // namespace fw
