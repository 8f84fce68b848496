/*
 * Turns its object every frame so its forward axis points at `target`, with
 * the world's up as up. Without a target it does nothing.
 *
 *   {"type": "CameraLookAt", "target": {"object": "Tower"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class CameraLookAt : public Component {
 public:
  Ref<SceneObject> target;

  static void describe(TypeBuilder<CameraLookAt>& t) { t.field("target", &CameraLookAt::target); }

  void onFrame() override;
};

}  // namespace fw
