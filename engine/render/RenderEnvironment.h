/*
 * The look of the scene's surroundings: the night sky (a gradient from the
 * horizon to the zenith, with stars), the ambient light and distance fog.
 * Put one in a scene; the first enabled one counts, and without any the
 * defaults below apply.
 *
 *   { "type": "RenderEnvironment", "fogEnd": 120, "starCount": 1500 }
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

struct EnvironmentSettings {
  Color skyZenith{0.01f, 0.015f, 0.05f, 1};
  Color skyHorizon{0.06f, 0.07f, 0.16f, 1};
  Color ground{0.02f, 0.02f, 0.03f, 1};
  int starCount = 1200;
  float starBrightness = 1;
  int starSeed = 7;
  Color ambientSky{0.16f, 0.18f, 0.3f, 1};
  Color ambientGround{0.06f, 0.05f, 0.06f, 1};
  bool fog = true;
  Color fogColor{0.06f, 0.07f, 0.16f, 1};
  float fogStart = 20;
  float fogEnd = 160;
};

class RenderEnvironment : public Component, public EnvironmentSettings {
 public:
  const EnvironmentSettings& settings() const { return *this; }

  static void describe(TypeBuilder<RenderEnvironment>& t);
};

}  // namespace fw
