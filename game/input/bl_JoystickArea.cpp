/*
 * Moves the joystick root under the finger that lands in the zone, then turns that finger's drag
 * into inputVector and a stick offset. lastId_ ties press, drag and release together: it is set on
 * press, checked by the other two and cleared on release, so a second finger cannot take over. The
 * root is both the origin and the scale of the deflection.
 */
#include "game/input/bl_JoystickArea.h"

#include "engine/core/World.h"
#include "game/input/TouchList.h"
#include "game/input/bl_MobileInput.h"

namespace fw {

void bl_JoystickArea::describe(TypeBuilder<bl_JoystickArea>& t) {
  t.inherit<bl_JoystickBase>()
      .field("SmoothReturn", &bl_JoystickArea::SmoothReturn)
      .field("stickArea", &bl_JoystickArea::stickArea)
      .field("idleColor", &bl_JoystickArea::idleColor)
      .field("activeColor", &bl_JoystickArea::activeColor)
      .field("Duration", &bl_JoystickArea::Duration)
      .field("joystickRoot", &bl_JoystickArea::joystickRoot)
      .field("StickRect", &bl_JoystickArea::StickRect)
      .field("areaTransform", &bl_JoystickArea::areaTransform);
}
FW_REGISTER_TYPE(bl_JoystickArea);

void bl_JoystickArea::onCreate() { bl_MobileInput::Initialize(); }

void bl_JoystickArea::onFirstFrame() {
  if (!StickRect) {
    world().log().error("Please add the stick for joystick work!.");
    setEnabled(false);
    return;
  }
  if (!joystickRoot) return;
  backImage = joystickRoot->getComponent<Image>();
  stickImage = StickRect->getComponent<Image>();
  fadeImages(idleColor, 0.1f);
}

float bl_JoystickArea::StickHeight() const { return joystickRoot->size().y * stickArea; }

// Looked up afresh on each call, because a finger's index can shift when other touches end while
// its id stays the same.
int bl_JoystickArea::GetTouchID() const { return touchIndexOf(lastId_); }

void bl_JoystickArea::onPointerDown(const PointerEvent& e) {
  if (lastId_ != kNoFinger) return;
  lastId_ = e.pointerId;
  // Move the root before calling onDrag, so that the press is measured from the new place and not
  // from where the root last stood.
  joystickRoot->transform().setPosition(Vec3(e.position.x, e.position.y, 0));
  onDrag(e);
  if (backImage) fadeImages(activeColor, Duration);
}

void bl_JoystickArea::onDrag(const PointerEvent& e) {
  if (e.pointerId != lastId_) return;
  Vec2 local;
  // A point that cannot be converted leaves the last deflection and stick position as they were.
  if (!joystickRoot->screenPointToLocalPoint(e.position, local)) return;
  const Vec2 size = joystickRoot->size();
  inputVector = deflection(local, size);
  // With a 200 by 200 root and stickArea 0.5, a finger 300 to the right gives 1.5, which
  // deflection cuts to 1, so the stick stops at 100.
  stickPosition_ = Vec2(inputVector.x * size.x * stickArea, inputVector.z * size.y * stickArea);
  StickRect->setAnchoredPosition(stickPosition_);
}

void bl_JoystickArea::onPointerUp(const PointerEvent& e) {
  if (e.pointerId != lastId_) return;
  lastId_ = kNoFinger;
  // Only the stick returns to the centre. The root stays where the press put it, and
  // HudTouchTargets reports that place as the joystick's position.
  StickRect->setAnchoredPosition(Vec2(0));
  inputVector = Vec3(0);
  if (backImage) fadeImages(idleColor, Duration);
}

void bl_JoystickArea::fadeImages(Color target, float duration) {
  if (backImage) backImage->crossFadeColor(target, duration, true, true);
  if (stickImage) stickImage->crossFadeColor(target, duration, true, true);
}

}  // namespace fw
