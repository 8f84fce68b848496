/*
 * Turns one finger's drag over a fixed background into inputVector and moves the stick to match.
 * onPointerDown claims the finger by storing its id, onDrag and onPointerUp ignore other ids, and
 * the release frees the claim and centres the stick. Press and release also fade the images
 * between two tints.
 */
#include "game/input/bl_Joystick.h"

#include "engine/core/World.h"
#include "game/input/bl_MobileInput.h"

namespace fw {

void bl_Joystick::describe(TypeBuilder<bl_Joystick>& t) {
  t.inherit<bl_JoystickBase>()
      .field("SmoothReturn", &bl_Joystick::SmoothReturn)
      .field("stickArea", &bl_Joystick::stickArea)
      .field("NormalColor", &bl_Joystick::NormalColor)
      .field("PressColor", &bl_Joystick::PressColor)
      .field("Duration", &bl_Joystick::Duration)
      .field("StickRect", &bl_Joystick::StickRect);
}
FW_REGISTER_TYPE(bl_Joystick);

void bl_Joystick::onFirstFrame() {
  // Clears the world's shared touch list, ignored fingers and chosen touch; registered buttons are
  // kept.
  bl_MobileInput::Initialize();
  if (!StickRect) {
    world().log().error("Please add the stick for joystick work!.");
    setEnabled(false);
    return;
  }
  if (Image* own = getComponent<Image>()) {
    backImage = own;
    stickImage = StickRect->getComponent<Image>();
    fadeImages(NormalColor, 0.1f);
  }
}

float bl_Joystick::StickHeight() const {
  // The height may be asked for before onFirstFrame has stored the image, so it is fetched on
  // demand; that is why backImage is mutable.
  if (!backImage) backImage = getComponent<Image>();
  return backImage->rectTransform()->size().y * stickArea;
}

void bl_Joystick::onPointerDown(const PointerEvent& e) {
  if (lastId_ != kNoFinger) return;
  lastId_ = e.pointerId;
  // The press counts as the first drag, so touching off the pivot deflects at once. lastId_ must
  // be set before this, or onDrag would reject the event.
  onDrag(e);
  if (backImage) fadeImages(PressColor, Duration);
}

void bl_Joystick::onDrag(const PointerEvent& e) {
  if (e.pointerId != lastId_) return;
  const RectTransform* back = backImage->rectTransform();
  Vec2 local;
  if (!back || !back->screenPointToLocalPoint(e.position, local)) return;
  const Vec2 size = back->size();
  inputVector = deflection(local, size);
  // On a 200 by 200 background with stickArea 0.5, a finger 50 right of the pivot gives a
  // deflection of 0.25 and moves the stick 25.
  StickRect->setAnchoredPosition(Vec2(inputVector.x * size.x * stickArea, inputVector.z * size.y * stickArea));
}

void bl_Joystick::onPointerUp(const PointerEvent& e) {
  if (e.pointerId != lastId_) return;
  lastId_ = kNoFinger;
  StickRect->setAnchoredPosition(Vec2(0));
  inputVector = Vec3(0);
  if (backImage) fadeImages(NormalColor, Duration);
}

void bl_Joystick::fadeImages(Color target, float duration) {
  if (backImage) backImage->crossFadeColor(target, duration, true, true);
  if (stickImage) stickImage->crossFadeColor(target, duration, true, true);
}

}  // namespace fw
