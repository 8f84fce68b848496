/*
 * The touch-input settings record, loaded from the resource
 * "MobileInputSettings" (content/resources/MobileInputSettings.json): look-pad
 * sensitivities and the auto-fire switches. The look pad, the joysticks,
 * auto-fire, the player controller and the weapon manager read it.
 *
 *   if (auto* s = bl_MobileInputSettings::Instance()) speed *= s->touchPadVerticalSensitivity;
 *
 * The record is cached per world and loaded again when it is missing.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "engine/core/ResourceObject.h"

namespace fw {

class bl_MobileInputSettings : public ResourceObject {
 public:
  static constexpr const char* kResourceName = "MobileInputSettings";

  bool m_UseKeyboardOnEditor = true;
  float touchPadVerticalSensitivity = 2;
  float touchPadHorizontalSensitivity = 2;
  bool useAutoFire = false;
  float waitBeforeFire = 1;
  float viewDetectionRange = 50;
  int detectRate = 10;

  static void describe(TypeBuilder<bl_MobileInputSettings>& t);

  // The current world's record; null when the resource is missing or is not
  // of this class (a broken file is reported once per world).
  static bl_MobileInputSettings* Instance();

  // The game has no keyboard path into the touch controls, whatever the
  // stored switch says.
  bool UseKeyboardOnEditor() const { return false; }
};

}  // namespace fw
