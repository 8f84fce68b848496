#include "game/net/NameFollow.h"

#include "engine/render/Camera.h"

namespace fw {

FW_REGISTER_TYPE(NameFollow);

void NameFollow::onFirstFrame() {
  if (Camera* main = Camera::main()) camera1 = Ref<SceneObject>(&main->object());
}

void NameFollow::onFrame() {
  SceneObject* cam = camera1.get();
  if (!cam) return;
  const Quat r = cam->transform().rotation();
  Transform& me = transform();
  me.lookAt(me.position() + r * kVecForward, r * kVecUp);
}

}  // namespace fw
