#include "engine/render/PointLightFade.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/PointLight.h"

namespace fw {

void PointLightFade::describe(TypeBuilder<PointLightFade>& t) {
  t.field("duration", &PointLightFade::duration).field("intensityOverLife", &PointLightFade::intensityOverLife);
}
FW_REGISTER_TYPE(PointLightFade);

float PointLightFade::shareAt(double seconds) const {
  const float t = duration > 0 ? std::clamp(float(seconds / double(duration)), 0.0f, 1.0f) : 1.0f;
  if (intensityOverLife.keys().empty()) return 1.0f - t;
  return std::max(0.0f, intensityOverLife.evaluate(t));
}

PointLight* PointLightFade::light() { return getComponent<PointLight>(); }

void PointLightFade::onEnable() {
  PointLight* l = light();
  if (!l) return;
  // Switched on again, it fades again from what the light was set to.
  if (!started_) setIntensity_ = l->intensity;
  started_ = true;
  startedAt_ = world().time().time();
  l->intensity = setIntensity_ * shareAt(0);
}

void PointLightFade::onFrame() {
  if (!started_) return;
  if (PointLight* l = light()) l->intensity = setIntensity_ * shareAt(world().time().time() - startedAt_);
}

}  // namespace fw
