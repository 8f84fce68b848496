/*
 * Keeps the light on the renderer's list while enabled; disabling copes with a world that has no
 * renderer.
 */
#include "engine/render/PointLight.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace fw {

void PointLight::onEnable() { world().system<RenderSystem>().addLight(*this); }

void PointLight::onDisable() {
  if (auto* render = world().findSystem<RenderSystem>()) render->removeLight(*this);
}

FW_REGISTER_TYPE(PointLight);

}  // namespace fw
