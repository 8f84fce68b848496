/*
 * A fixed joystick: like bl_JoystickArea, but its background (the image on
 * its own object) stays where the designer put it, so the first deflection
 * is the finger's offset from the background's pivot.
 *
 *   {"type": "bl_Joystick", "StickRect": {"object": "HUD/Stick/Knob"},
 *    "NormalColor": [1, 1, 1, 0.6], "PressColor": [1, 1, 1, 1]}
 */
#pragma once

#include "engine/core/Color.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvent.h"
#include "engine/ui/RectTransform.h"
#include "game/input/bl_JoystickBase.h"

namespace fw {

class bl_Joystick : public bl_JoystickBase, public PointerDownHandler, public DragHandler, public PointerUpHandler {
 public:
  static constexpr int kNoFinger = -2;

  bool SmoothReturn = true;  // kept for content files; never read
  float stickArea = 0.5f;
  Color NormalColor = Color::white();
  Color PressColor = Color::white();
  float Duration = 1;
  Ref<RectTransform> StickRect;

  static void describe(TypeBuilder<bl_Joystick>& t);

  float StickHeight() const override;
  using bl_JoystickBase::StickHeight;
  int lastId() const { return lastId_; }

  void onPointerDown(const PointerEvent& e) override;
  void onDrag(const PointerEvent& e) override;
  void onPointerUp(const PointerEvent& e) override;

  void onFirstFrame() override;

 private:
  void fadeImages(Color target, float duration);

  int lastId_ = kNoFinger;
  Ref<Image> stickImage;
  mutable Ref<Image> backImage;
};

}  // namespace fw
