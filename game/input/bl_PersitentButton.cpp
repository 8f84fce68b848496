/*
 * Moves the element with the finger and puts it back on release. The first frame records its home
 * twice: the world position, from which the drag distance is measured, and the anchored position,
 * which is restored. Pointer events that arrive before that frame are ignored.
 */
#include "game/input/bl_PersitentButton.h"

#include "engine/core/World.h"

namespace fw {

void bl_PersitentButton::describe(TypeBuilder<bl_PersitentButton>& t) {
  t.field("Clamped", &bl_PersitentButton::Clamped).field("ClampArea", &bl_PersitentButton::ClampArea);
}
FW_REGISTER_TYPE(bl_PersitentButton);

void bl_PersitentButton::onFirstFrame() {
  m_Transform = &RectTransform::of(object());
  const Vec2 anchored = m_Transform->anchoredPosition();
  defaultPosition_ = Vec3(anchored.x, anchored.y, 0);
  defaultRawPosition_ = transform().position();
  init_ = true;
}

void bl_PersitentButton::onPointerDown(const PointerEvent& e) {
  if (!init_) return;
  touchID_ = e.pointerId;
}

void bl_PersitentButton::onDrag(const PointerEvent& e) {
  if (!init_) return;
  const Vec3 point(e.position.x, e.position.y, 0);
  // A point outside the circle is skipped, not pulled to its edge: with ClampArea 100, a finger
  // 120 pixels away leaves the element at its last accepted point.
  if (Clamped && glm::distance(point, defaultRawPosition_) > ClampArea) return;
  transform().setPosition(point);
}

void bl_PersitentButton::onPointerUp(const PointerEvent&) {
  if (!init_) return;
  m_Transform->setAnchoredPosition(Vec2(defaultPosition_.x, defaultPosition_.y));
}

}  // namespace fw
