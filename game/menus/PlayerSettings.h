/*
 * Settings the player changes in the settings menu, kept in the stored
 * settings and applied at once: the master volume ("masterVolume", 0..1, on
 * a scroll bar), the look sensitivity ("lookSensitivity", a factor of 0.25
 * to 2 on the look pad's sensitivities of "MobileInputSettings", on a scroll
 * bar), auto-fire ("autoFire", 0 or 1, switched by a button whose label
 * says "Auto-fire: on" or "Auto-fire: off"; it sets useAutoFire of
 * "MobileInputSettings") and the nick name ("PlayerName", the main menu's, in
 * a text field; a name the room service could not take, or a blank one, is
 * refused and the field shows the stored name again). Stored values are
 * applied when the scene starts.
 *
 *   {"type": "PlayerSettings", "masterVolume": {"object": "GamePanels/Settings/Volume"},
 *    "nickName": {"object": "GamePanels/Settings/Nick"},
 *    "autoFire": {"object": "GamePanels/Settings/AutoFireSwitch/Label"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Text.h"

namespace fw {

class PlayerSettings : public Component {
 public:
  static constexpr const char* kMasterVolume = "masterVolume";

  static constexpr const char* kNickName = "PlayerName";

  static constexpr const char* kLookSensitivity = "lookSensitivity";
  static constexpr float kMinLook = 0.25f;
  static constexpr float kMaxLook = 2;

  static constexpr const char* kAutoFire = "autoFire";

  Ref<Scrollbar> masterVolume;
  Ref<Scrollbar> lookSensitivity;
  Ref<InputField> nickName;
  Ref<Text> autoFire;  // the switch's label

  static void describe(TypeBuilder<PlayerSettings>& t) {
    t.field("masterVolume", &PlayerSettings::masterVolume)
        .field("nickName", &PlayerSettings::nickName)
        .field("lookSensitivity", &PlayerSettings::lookSensitivity)
        .field("autoFire", &PlayerSettings::autoFire)
        .handler("SetMasterVolume", &PlayerSettings::SetMasterVolume)
        .handler("ToggleAutoFire", &PlayerSettings::ToggleAutoFire);
  }

  void onCreate() override;
  // Stores and applies; clamped to 0..1.
  void SetMasterVolume(float volume);
  // Stores and applies; clamped to kMinLook..kMaxLook.
  void SetLookSensitivity(float factor);
  // Stores and applies.
  void SetAutoFire(bool on);
  void ToggleAutoFire();
  // Stores and applies a name the service takes; false (nothing changed) otherwise.
  bool SetNickName(const std::string& name);

 private:
  void applyAutoFire(bool on);
};

}  // namespace fw
