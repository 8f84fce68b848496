/*
 * Light from far away (moon, sun) shining along its object's forward axis.
 * The first enabled one in the scene lights it; others are ignored.
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class DirectionalLight : public Component {
 public:
  Color color{0.75f, 0.8f, 1, 1};
  float intensity = 0.6f;

  static void describe(TypeBuilder<DirectionalLight>& t) {
    t.field("color", &DirectionalLight::color).field("intensity", &DirectionalLight::intensity);
  }
};

}  // namespace fw
