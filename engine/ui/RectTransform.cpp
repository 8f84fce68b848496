/*
 * Places a user-interface element relative to its parent's rectangle and answers where it lies on
 * the screen. Sizes are worked out on demand up the parent chain, while positions are written into
 * the transform by applyLayout. Each setter first takes over a move made directly on the
 * transform, then changes its field, then lays out again. written_ remembers the last position
 * laid out, which is how an outside move is told from the layout's own.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiKinds.h"

namespace fw {

RectTransform& RectTransform::of(SceneObject& object) {
  if (auto* rt = object.getComponent<RectTransform>()) return *rt;
  return object.addComponent<RectTransform>();
}

void RectTransform::describe(TypeBuilder<RectTransform>& t) {
  t.field("anchorMin", &RectTransform::anchorMin_)
      .field("anchorMax", &RectTransform::anchorMax_)
      .field("pivot", &RectTransform::pivot_)
      .field("anchoredPosition", &RectTransform::anchoredPosition_)
      .field("sizeDelta", &RectTransform::sizeDelta_);
}

RectTransform* RectTransform::parentRect() const {
  SceneObject* p = object().parent();
  // Looks at the direct parent only. The cast is unchecked, so uikind::kRect must mark nothing but
  // RectTransforms.
  return p ? static_cast<RectTransform*>(firstWithKind(*p, uikind::kRect)) : nullptr;
}

Vec2 RectTransform::size() const {
  const RectTransform* parent = parentRect();
  const Vec2 parentSize = parent ? parent->size() : Vec2(0);
  // With a parent 800 wide, anchors 0 to 1 and a sizeDelta of -40, the width is 760. Without a
  // parent rectangle the size is sizeDelta alone.
  return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::setSize(Vec2 s) {
  const RectTransform* parent = parentRect();
  const Vec2 parentSize = parent ? parent->size() : Vec2(0);
  setSizeDelta(s - parentSize * (anchorMax_ - anchorMin_));
}

Rect RectTransform::rect() const {
  const Vec2 s = size();
  // The pivot is the local origin: size 120 by 120 with pivot (1, 1) spans -120 to 0 on both axes.
  return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

Vec2 RectTransform::anchorReference() const {
  const RectTransform* parent = parentRect();
  if (!parent) return Vec2(0);
  const Rect pr = parent->rect();
  // The pivot also picks the point between the anchors. In an 800 by 600 parent with a centred
  // pivot, anchors at (1, 1) give (400, 300), and an anchored position of (-20, -20) then lands on
  // (380, 280).
  return pr.min() + pr.size() * glm::mix(anchorMin_, anchorMax_, pivot_);
}

void RectTransform::adoptExternalMove() const {
  // Before the first layout the transform holds nothing of ours, so the stored anchored position
  // stands.
  if (!hasWritten_) return;
  const Vec3 lp = object().transform().localPosition();
  if (lp == written_) return;
  // Solves the layout equation backwards, using the anchors, pivot and parent size as they are
  // now. The fields are mutable so that const readers can do this too.
  anchoredPosition_ = Vec2(lp) - anchorReference();
  written_ = lp;
}

Vec2 RectTransform::anchoredPosition() const {
  adoptExternalMove();
  return anchoredPosition_;
}

void RectTransform::applyLayout() {
  adoptExternalMove();
  Transform& t = object().transform();
  const Vec2 p = anchorReference() + anchoredPosition_;
  // Depth belongs to whoever set it; the layout changes only x and y.
  const Vec3 lp(p, t.localPosition().z);
  if (lp != t.localPosition()) t.setLocalPosition(lp);
  // Read back from the transform, so the exact comparison in adoptExternalMove sees the value it
  // really holds.
  written_ = t.localPosition();
  hasWritten_ = true;
}

void RectTransform::setAnchorMin(Vec2 a) {
  // Must come before the anchor changes: an outside move has to be measured against the old
  // anchors. The other setters keep the same order.
  adoptExternalMove();
  anchorMin_ = a;
  applyLayout();
}

void RectTransform::setAnchorMax(Vec2 a) {
  adoptExternalMove();
  anchorMax_ = a;
  applyLayout();
}

void RectTransform::setAnchors(Vec2 min, Vec2 max) {
  adoptExternalMove();
  anchorMin_ = min;
  anchorMax_ = max;
  applyLayout();
}

void RectTransform::setPivot(Vec2 p) {
  adoptExternalMove();
  pivot_ = p;
  applyLayout();
}

void RectTransform::setAnchoredPosition(Vec2 p) {
  // Without this, applyLayout would find the pending outside move and overwrite the new position
  // with it.
  adoptExternalMove();
  anchoredPosition_ = p;
  applyLayout();
}

void RectTransform::setSizeDelta(Vec2 s) {
  adoptExternalMove();
  sizeDelta_ = s;
  applyLayout();
}

void RectTransform::stretchToParent() {
  adoptExternalMove();
  anchorMin_ = Vec2(0);
  anchorMax_ = Vec2(1);
  sizeDelta_ = Vec2(0);
  anchoredPosition_ = Vec2(0);
  applyLayout();
}

std::array<Vec3, 4> RectTransform::worldCorners() const {
  const Rect r = rect();
  const Transform& t = object().transform();
  return {t.transformPoint(Vec3(r.x, r.y, 0)), t.transformPoint(Vec3(r.x, r.y + r.height, 0)),
          t.transformPoint(Vec3(r.x + r.width, r.y + r.height, 0)), t.transformPoint(Vec3(r.x + r.width, r.y, 0))};
}

Rect RectTransform::worldRect() const {
  const auto c = worldCorners();
  Vec2 lo(c[0]), hi(c[0]);
  // All four corners count, because a rotated element's extremes can be any of them; a 100 by 100
  // square turned 45 degrees has bounds about 141 wide.
  for (const Vec3& p : c) {
    lo = glm::min(lo, Vec2(p));
    hi = glm::max(hi, Vec2(p));
  }
  return Rect::fromMinMax(lo, hi);
}

bool RectTransform::screenPointToLocalPoint(Vec2 screen, Vec2& local) const {
  const Transform& t = object().transform();
  // The screen ray looks along +z; meet it with the element's plane.
  const Vec3 normal = t.forward();
  const Vec3 origin(screen, 0);
  const Vec3 dir(0, 0, 1);
  const float facing = glm::dot(dir, normal);
  // Edge-on, the ray runs parallel to the plane and the division below would blow up. On failure
  // `local` is left untouched.
  if (std::abs(facing) < 1e-6f) return false;
  const float along = glm::dot(t.position() - origin, normal) / facing;
  const Vec3 hit = origin + dir * along;
  const Vec3 l = t.inverseTransformPoint(hit);
  // Rejects points the inverse transform turns into infinity or NaN.
  if (!std::isfinite(l.x) || !std::isfinite(l.y)) return false;
  local = Vec2(l);
  return true;
}

bool RectTransform::containsScreenPoint(Vec2 screen) const {
  Vec2 local;
  return screenPointToLocalPoint(screen, local) && rect().contains(local);
}

FW_REGISTER_TYPE(RectTransform);

}  // namespace fw
