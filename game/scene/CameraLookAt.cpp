/*
 * Reads the target's position afresh on each frame, so a moving target is followed without any
 * stored state.
 */
#include "game/scene/CameraLookAt.h"

#include "engine/core/SceneObject.h"

namespace fw {

FW_REGISTER_TYPE(CameraLookAt);

void CameraLookAt::onFrame() {
  if (!target) return;
  transform().lookAt(target->transform().position());
}

}  // namespace fw
