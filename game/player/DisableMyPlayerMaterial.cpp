#include "game/player/DisableMyPlayerMaterial.h"

#include "engine/render/SkinnedMeshRenderer.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(DisableMyPlayerMaterial);

void DisableMyPlayerMaterial::onCreate() {
  if (pv->isMine()) return;
  for (const Ref<SceneObject>& part : gameObjectsToDelete) {
    // A part without its renderer is skipped rather than ending the loop.
    if (SceneObject* o = part.get())
      if (auto* body = o->getComponent<SkinnedMeshRenderer>()) body->setEnabled(true);
  }
}

}  // namespace fw
