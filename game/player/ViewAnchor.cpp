#include "game/player/ViewAnchor.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace fw {

FW_REGISTER_TYPE(ViewAnchor);

void ViewAnchor::describe(TypeBuilder<ViewAnchor>& t) {
  t.field("cam", &ViewAnchor::cam)
      .field("corner", &ViewAnchor::corner)
      .field("offset", &ViewAnchor::offset)
      .field("referenceHeight", &ViewAnchor::referenceHeight)
      .field("depth", &ViewAnchor::depth);
}

Vec3 ViewAnchor::placeInView() const {
  const ScreenRect screen = cam->pixelRect();
  const Vec2 size = screen.size();
  const float scale = referenceHeight > 0 ? size.y / referenceHeight : 1;
  const Vec2 point = screen.min + corner * size + offset * scale;
  return cam->transform().inverseTransformPoint(cam->screenToWorldPoint(Vec3(point, depth)));
}

void ViewAnchor::place() {
  // Only the camera that draws knows the screen; a slot not under it keeps its place.
  if (!cam || !cam->isActiveAndEnabled() || transform().parent() != &cam->transform()) return;
  if (cam->pixelRect().empty()) return;
  transform().setLocalPosition(placeInView());
}

void ViewAnchor::onFirstFrame() { place(); }

void ViewAnchor::onLateFrame() { place(); }

}  // namespace fw
