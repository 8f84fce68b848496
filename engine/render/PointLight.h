/*
 * Light from a point that fades out at `range` metres: lamps, and the short
 * flashes of bursting fireworks (create the object, destroy it a moment
 * later). At most kMaxPointLights light a frame: those nearest the camera,
 * counting their reach, among those whose reach the camera sees.
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class PointLight : public Component {
 public:
  Color color = Color::white();
  float intensity = 1;
  float range = 10;

  static void describe(TypeBuilder<PointLight>& t) {
    t.field("color", &PointLight::color).field("intensity", &PointLight::intensity).field("range", &PointLight::range);
  }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderSystem;
  int listSlot_ = -1;
};

}  // namespace fw
