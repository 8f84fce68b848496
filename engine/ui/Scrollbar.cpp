/*
 * Turns presses and drags into a value from 0 to 1 and writes that value back as the handle's
 * anchors. The pointer handlers convert a screen point with valueAtScreenPoint, then go through
 * setValue, which snaps, moves the handle and notifies. The handle is placed purely by anchors in
 * its parent, so a change of value or size has to be followed by updateHandle.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"

namespace fw {

void Scrollbar::describe(TypeBuilder<Scrollbar>& t) {
  t.inherit<Selectable>()
      .field("handleRect", &Scrollbar::handleRect)
      .enumField("direction", &Scrollbar::direction,
                 {{"LeftToRight", ScrollbarDirection::LeftToRight},
                  {"RightToLeft", ScrollbarDirection::RightToLeft},
                  {"BottomToTop", ScrollbarDirection::BottomToTop},
                  {"TopToBottom", ScrollbarDirection::TopToBottom}})
      .field("value", &Scrollbar::value_)
      .field("size", &Scrollbar::size_)
      .field("numberOfSteps", &Scrollbar::steps_)
      .field("onValueChanged", &Scrollbar::onValueChanged_)
      .handler("setValue", &Scrollbar::setValue);
}

int Scrollbar::axis() const {
  return direction == ScrollbarDirection::LeftToRight || direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}

bool Scrollbar::reversed() const {
  return direction == ScrollbarDirection::RightToLeft || direction == ScrollbarDirection::TopToBottom;
}

float Scrollbar::snapped(float v) const {
  // NaN or infinity becomes 0 first, since NaN would pass through the clamp. With 5 steps, 0.3
  // scales to 1.2, rounds to 1 and yields 0.25.
  v = std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f);
  if (steps_ > 1) v = std::round(v * float(steps_ - 1)) / float(steps_ - 1);
  return v;
}

RectTransform* Scrollbar::slidingArea() const {
  RectTransform* h = handleRect.get();
  return h ? h->parentRect() : nullptr;
}

void Scrollbar::onEnable() {
  Selectable::onEnable();
  // describe binds value_ directly, so it may be out of range or off a step until here; no event
  // is sent.
  value_ = snapped(value_);
  updateHandle();
}

void Scrollbar::setValue(float v) {
  const float s = snapped(v);
  if (s == value_) return;
  setValueWithoutNotify(s);
  onValueChanged_.invoke(value_);
}

void Scrollbar::setValueWithoutNotify(float v) {
  value_ = snapped(v);
  updateHandle();
}

void Scrollbar::setSize(float s) {
  size_ = std::clamp(s, 0.0f, 1.0f);
  updateHandle();
}

void Scrollbar::setNumberOfSteps(int n) {
  steps_ = std::max(n, 0);
  setValue(value_);
}

void Scrollbar::updateHandle() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  const int a = axis();
  const float v = reversed() ? 1 - value_ : value_;
  Vec2 lo(0), hi(1);
  // For value 0.5 and size 0.2 the anchors run from 0.4 to 0.6; the other axis keeps 0 to 1.
  lo[a] = v * (1 - size_);
  hi[a] = lo[a] + size_;
  h->setAnchors(lo, hi);
}

bool Scrollbar::valueAtScreenPoint(Vec2 screen, float& out) const {
  RectTransform* area = slidingArea();
  if (!area) return false;
  Vec2 local;
  if (!area->screenPointToLocalPoint(screen, local)) return false;
  const int a = axis();
  const Rect r = area->rect();
  const float handleLength = r.size()[a] * size_;
  const float travel = r.size()[a] - handleLength;
  if (travel <= 0) return false;
  const float centre = local[a] - dragOffset_;
  // Inverse of updateHandle: in an area 100 long starting at 0 with size 0.2, the handle is 20,
  // its travel 80, and a centre at 50 gives (50 - 10) / 80 = 0.5. The result may leave 0 to 1;
  // setValue clamps it.
  float v = (centre - r.min()[a] - handleLength * 0.5f) / travel;
  if (reversed()) v = 1 - v;
  out = v;
  return true;
}

void Scrollbar::onPointerDown(const PointerEvent& e) {
  Selectable::onPointerDown(e);
  if (!isInteractable()) return;
  RectTransform* h = handleRect.get();
  if (!h || h->containsScreenPoint(e.position)) return;
  // A press beside the handle pages toward the finger.
  dragOffset_ = 0;
  float target = 0;
  if (!valueAtScreenPoint(e.position, target)) return;
  const float step = size_ > 0 ? size_ : 0.1f;
  // Capping at target prevents overshoot: from 0.3 with size 0.2, a target of 0.9 gives 0.5 and
  // one of 0.4 gives 0.4.
  setValue(target > value_ ? std::min(target, value_ + step) : std::max(target, value_ - step));
}

void Scrollbar::onBeginDrag(const PointerEvent& e) {
  dragOffset_ = 0;
  RectTransform* h = handleRect.get();
  RectTransform* area = slidingArea();
  // A drag begun beside the handle keeps offset 0, so the handle centres on the finger.
  if (!h || !area || !h->containsScreenPoint(e.pressPosition)) return;
  // Keep the spot of the handle the finger took under the finger.
  Vec2 local;
  if (!area->screenPointToLocalPoint(e.pressPosition, local)) return;
  const Vec3 handleCentre = area->object().transform().inverseTransformPoint(
      h->object().transform().transformPoint(Vec3(h->rect().center(), 0)));
  dragOffset_ = local[axis()] - handleCentre[axis()];
}

void Scrollbar::onDrag(const PointerEvent& e) {
  if (!isInteractable()) return;
  float v = 0;
  if (valueAtScreenPoint(e.position, v)) setValue(v);
}

FW_REGISTER_TYPE(Scrollbar);

}  // namespace fw
