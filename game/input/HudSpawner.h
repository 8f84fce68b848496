/*
 * Puts a copy of the HUD template into a scene when the scene is made, so
 * every game scene shares one HUD file.
 *
 *   {"name": "HUD", "components": [{"type": "HudSpawner", "hud": "GameHud"}]}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class HudSpawner : public Component {
 public:
  TemplateRef hud;

  static void describe(TypeBuilder<HudSpawner>& t) { t.field("hud", &HudSpawner::hud); }
  void onCreate() override;
};

}  // namespace fw
