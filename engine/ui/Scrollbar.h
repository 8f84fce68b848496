/*
 * A scroll bar: a handle that slides along its sliding area (the handle's
 * parent rectangle). value runs 0…1 along the direction; size is the
 * handle's share of the area; numberOfSteps > 1 snaps the value. Dragging
 * the handle moves the value with the finger; pressing the area beside the
 * handle steps the value by one handle size toward the finger.
 */
#pragma once

#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace fw {

enum class ScrollbarDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Scrollbar : public Selectable, public BeginDragHandler, public DragHandler {
 public:
  Ref<RectTransform> handleRect;
  ScrollbarDirection direction = ScrollbarDirection::LeftToRight;

  float value() const { return value_; }
  // Clamped to 0…1 and snapped; onValueChanged when it changes.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float size() const { return size_; }
  void setSize(float s);
  int numberOfSteps() const { return steps_; }
  void setNumberOfSteps(int n);
  UiEventT<float>& onValueChanged() { return onValueChanged_; }

  void onPointerDown(const PointerEvent& e) override;
  void onBeginDrag(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onEnable() override;
  // Places the handle for the current value.
  void updateHandle();

  static void describe(TypeBuilder<Scrollbar>& t);

 private:
  int axis() const;
  bool reversed() const;
  float snapped(float v) const;
  RectTransform* slidingArea() const;
  bool valueAtScreenPoint(Vec2 screen, float& out) const;

  float value_ = 0;
  float size_ = 0.2f;
  int steps_ = 0;
  float dragOffset_ = 0;
  UiEventT<float> onValueChanged_;
};

}  // namespace fw
