/*
 * A touch blocker: laid over a part of the HUD (the movement joystick, a
 * panel), it claims every finger that presses its area, so the look pad
 * ignores that finger until it lifts. It has no name, state or listeners.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/PointerEvent.h"

namespace fw {

class bl_TouchBloquer : public Component, public PointerDownHandler, public PointerUpHandler {
 public:
  static void describe(TypeBuilder<bl_TouchBloquer>&) {}

  void onPointerDown(const PointerEvent& e) override { claim(e.pointerId); }
  void onPointerUp(const PointerEvent& e) override { release(e.pointerId); }
  void claim(int pointerId);
  void release(int pointerId);
};

}  // namespace fw
