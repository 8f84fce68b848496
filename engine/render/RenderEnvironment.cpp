/*
 * Makes the settings reachable by name through reflection, under the keys a scene's JSON uses. The
 * members come from the EnvironmentSettings base, so a setting added there has no such name until
 * it gets a line here too.
 */
#include "engine/render/RenderEnvironment.h"

namespace fw {

void RenderEnvironment::describe(TypeBuilder<RenderEnvironment>& t) {
  t.field("skyZenith", &RenderEnvironment::skyZenith)
      .field("skyHorizon", &RenderEnvironment::skyHorizon)
      .field("ground", &RenderEnvironment::ground)
      .field("starCount", &RenderEnvironment::starCount)
      .field("starBrightness", &RenderEnvironment::starBrightness)
      .field("starSeed", &RenderEnvironment::starSeed)
      .field("ambientSky", &RenderEnvironment::ambientSky)
      .field("ambientGround", &RenderEnvironment::ambientGround)
      .field("fog", &RenderEnvironment::fog)
      .field("fogColor", &RenderEnvironment::fogColor)
      .field("fogStart", &RenderEnvironment::fogStart)
      .field("fogEnd", &RenderEnvironment::fogEnd);
}

FW_REGISTER_TYPE(RenderEnvironment);

}  // namespace fw
