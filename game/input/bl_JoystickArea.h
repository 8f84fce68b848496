/*
 * A floating joystick. Its object is a touch zone of the HUD; where a finger
 * first lands in the zone the visible root (joystickRoot) jumps under it, and
 * dragging away from that point deflects the stick. Only the finger that
 * pressed it moves it; other fingers are ignored until it lifts.
 *
 *   {"type": "bl_JoystickArea", "joystickRoot": {"object": "HUD/Move/Root"},
 *    "StickRect": {"object": "HUD/Move/Root/Knob"}, "activeColor": [1, 1, 1, 1],
 *    "idleColor": [1, 1, 1, 0.5]}
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/input/bl_JoystickBase.h"

namespace fw {

class bl_JoystickArea : public bl_JoystickBase, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  static constexpr int kNoFinger = -2;

  bool SmoothReturn = true;  // kept for content files; never read
  float stickArea = 0.5f;
  Color idleColor = Color::white();
  Color activeColor = Color::white();
  float Duration = 1;
  Ref<RectTransform> joystickRoot;
  Ref<RectTransform> StickRect;
  Ref<RectTransform> areaTransform;  // kept for content files; never read

  static void describe(TypeBuilder<bl_JoystickArea>& t);

  float StickHeight() const override;
  using bl_JoystickBase::StickHeight;
  // Index in the current touch list of the finger holding the stick, or -1.
  int GetTouchID() const;
  int lastId() const { return lastId_; }
  Vec2 stickPosition() const { return stickPosition_; }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void onCreate() override;
  void onFirstFrame() override;

 private:
  void fadeImages(Color target, float duration);

  int lastId_ = kNoFinger;
  Ref<Image> stickImage;
  Ref<Image> backImage;
  Vec2 stickPosition_{0};
};

}  // namespace fw
