/*
 * Tells the desktop bindings where the HUD's touch controls are, so keys
 * press the named buttons, the movement keys drag a finger on the movement
 * joystick (a full root height away is full deflection) and the mouse drags
 * a finger inside lookArea. Put it on the HUD's canvas; it answers while it
 * is enabled.
 *
 *   {"type": "HudTouchTargets", "lookArea": {"object": "GameHud/LookArea"}}
 */
#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Reflection.h"
#include "engine/ui/RectTransform.h"

namespace fw {

struct JoystickTarget;

class HudTouchTargets : public Component {
 public:
  Ref<RectTransform> lookArea;

  static void describe(TypeBuilder<HudTouchTargets>& t);

  // Screen pixels; none while the control is missing or switched off.
  static std::optional<ScreenRect> buttonRect(const std::string& name);
  static std::optional<JoystickTarget> joystick();
  std::optional<ScreenRect> lookPad() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace fw
