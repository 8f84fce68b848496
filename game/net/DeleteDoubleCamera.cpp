#include "game/net/DeleteDoubleCamera.h"

#include "engine/audio/AudioListener.h"
#include "engine/render/Camera.h"
#include "packages/camerashake/CameraShakeReceiver.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(DeleteDoubleCamera);

void DeleteDoubleCamera::onCreate() {
  if (pv->isMine()) return;
  // An object without one of them is still handled, and so are the ones
  // after it: a camera left on would draw another player's view.
  for (const Ref<SceneObject>& part : gameObjectsToDelete) {
    SceneObject* o = part.get();
    if (!o) continue;
    if (auto* camera = o->getComponent<Camera>()) camera->setEnabled(false);
    if (auto* listener = o->getComponent<AudioListener>()) listener->setEnabled(false);
    if (auto* shake = o->getComponent<CameraShakeReceiver>()) shake->setEnabled(false);
  }
}

}  // namespace fw
