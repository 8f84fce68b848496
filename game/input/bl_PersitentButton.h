/*
 * A HUD element the finger can drag around within ClampArea pixels of its
 * place; it jumps back when released. It gives no input of its own.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"

namespace fw {

class bl_PersitentButton : public Component, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  bool Clamped = true;
  float ClampArea = 100;

  static void describe(TypeBuilder<bl_PersitentButton>& t);

  int touchID() const { return touchID_; }
  Vec3 defaultPosition() const { return defaultPosition_; }
  Vec3 defaultRawPosition() const { return defaultRawPosition_; }

  void onFirstFrame() override;
  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

 private:
  Vec3 defaultPosition_{0};
  Vec3 defaultRawPosition_{0};
  Ref<RectTransform> m_Transform;
  int touchID_ = 0;
  bool init_ = false;
};

}  // namespace fw
