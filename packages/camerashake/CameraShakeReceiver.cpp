/*
 * Each late frame asks CameraShaker for the current radius, then offsets the camera or puts it
 * back.
 */
#include "packages/camerashake/CameraShakeReceiver.h"

#include "engine/core/World.h"
#include "packages/camerashake/CameraShaker.h"

namespace fw {

FW_REGISTER_TYPE(CameraShakeReceiver);

void CameraShakeReceiver::onLateFrame() {
  const CameraShakeRequest& r = CameraShaker::current();
  const float radius = CameraShaker::strengthAt(r, world().time().time());
  if (radius <= 0) {
    restore();
    return;
  }
  // Saved on the first shaking frame only; later the position already holds an offset, and the
  // camera would drift.
  if (!shaking_) {
    rest_ = transform().localPosition();
    shaking_ = true;
  }
  transform().setLocalPosition(rest_ + world().random().insideUnitSphere() * radius);
}

void CameraShakeReceiver::onDisable() { restore(); }

void CameraShakeReceiver::restore() {
  if (!shaking_) return;
  shaking_ = false;
  transform().setLocalPosition(rest_);
}

}  // namespace fw
