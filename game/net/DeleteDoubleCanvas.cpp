#include "game/net/DeleteDoubleCanvas.h"

#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(DeleteDoubleCanvas);

void DeleteDoubleCanvas::onCreate() {
  NetworkingView* view = pv.get();
  if (!view || view->isMine()) return;
  for (const Ref<SceneObject>& part : gameObjectsToDelete)
    if (SceneObject* o = part.get()) o->setActive(false);
}

}  // namespace fw
