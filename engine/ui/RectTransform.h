/*
 * The rectangle of a user-interface element, a component beside the scene
 * object's transform. Its parent's rectangle, its anchors (fractions of the
 * parent's size), its pivot (a fraction of its own size) and its anchored
 * position (the pivot's offset from the anchors) place it; its size is the
 * anchors' span plus sizeDelta. The layout writes the transform's local
 * position, so every transform query sees the laid-out element. Under a
 * screen-overlay canvas, world positions are screen pixels.
 *
 *   auto& rt = RectTransform::of(obj);
 *   rt.setAnchors({1, 1}, {1, 1});      // top-right corner of the parent
 *   rt.setPivot({1, 1});
 *   rt.setAnchoredPosition({-20, -20});
 *   rt.setSizeDelta({120, 120});
 *   Vec2 local;
 *   if (rt.screenPointToLocalPoint(touch, local)) ...   // relative to the pivot
 *
 * Moving the transform directly (setPosition) is taken over: the anchored
 * position follows, so the element stays where it was put.
 */
#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Rect.h"

namespace fw {

class RectTransform : public Component {
 public:
  // The object's rectangle, added when it has none.
  static RectTransform& of(SceneObject& object);

  Vec2 anchorMin() const { return anchorMin_; }
  Vec2 anchorMax() const { return anchorMax_; }
  Vec2 pivot() const { return pivot_; }
  Vec2 anchoredPosition() const;
  Vec2 sizeDelta() const { return sizeDelta_; }
  void setAnchorMin(Vec2 a);
  void setAnchorMax(Vec2 a);
  void setAnchors(Vec2 min, Vec2 max);
  void setPivot(Vec2 p);
  void setAnchoredPosition(Vec2 p);
  void setSizeDelta(Vec2 s);
  // Stretches to fill the parent (anchors 0…1, no margins).
  void stretchToParent();

  // The rectangle's size, and a size set with the current anchors.
  Vec2 size() const;
  void setSize(Vec2 size);
  // The rectangle in its own space, relative to the pivot.
  Rect rect() const;
  RectTransform* parentRect() const;

  // Bottom-left, top-left, top-right, bottom-right in the world.
  std::array<Vec3, 4> worldCorners() const;
  // The world-space bounds (screen pixels under an overlay canvas).
  Rect worldRect() const;
  // A screen point as a local point relative to the pivot, for an overlay
  // canvas (no camera); false when the element is turned edge-on.
  bool screenPointToLocalPoint(Vec2 screen, Vec2& local) const;
  bool containsScreenPoint(Vec2 screen) const;

  // Writes the transform's local position from the anchors; the layout pass
  // runs it parents first.
  void applyLayout();

  static void describe(TypeBuilder<RectTransform>& t);

 private:
  Vec2 anchorReference() const;
  void adoptExternalMove() const;

  Vec2 anchorMin_{0.5f};
  Vec2 anchorMax_{0.5f};
  Vec2 pivot_{0.5f};
  mutable Vec2 anchoredPosition_{0};
  Vec2 sizeDelta_{100, 100};
  // What the layout last wrote into the transform; anything else there was
  // put by someone else.
  mutable Vec3 written_{0};
  mutable bool hasWritten_ = false;
};

}  // namespace fw
