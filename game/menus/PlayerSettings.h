/*
 * Settings the player changes in the settings menu, kept in the stored
 * settings and applied at once: the master volume ("masterVolume", 0..1, on
 * a scroll bar), the music and effects volumes ("musicVolume",
 * "effectsVolume", 0..1, each on a scroll bar, scaling the sources of that
 * audio channel), the graphics quality ("graphicsQuality": 0 low, 1 medium,
 * 2 high, on a scroll bar of three steps, named on its label: the particle
 * budget and the draw distance), the look sensitivity ("lookSensitivity", a factor of 0.25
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
#include "engine/ui/Text.h"

namespace fw {

class PlayerSettings : public Component {
 public:
  static constexpr const char* kMasterVolume = "masterVolume";
  static constexpr const char* kMusicVolume = "musicVolume";
  static constexpr const char* kEffectsVolume = "effectsVolume";

  static constexpr const char* kGraphicsQuality = "graphicsQuality";
  enum Quality { Low = 0, Medium = 1, High = 2 };
  // What each level gives: the share of every emitter's particles, and how
  // far cameras see in metres (0: their own far plane).
  struct QualityLevel {
    const char* name;
    float particleShare;
    float drawDistance;
  };
  static constexpr QualityLevel kQualityLevels[] = {{"Low", 0.35f, 120}, {"Medium", 0.65f, 250}, {"High", 1, 0}};

  static constexpr const char* kNickName = "PlayerName";

  static constexpr const char* kLookSensitivity = "lookSensitivity";
  static constexpr float kMinLook = 0.25f;
  static constexpr float kMaxLook = 2;

  static constexpr const char* kAutoFire = "autoFire";

  Ref<Scrollbar> masterVolume;
  Ref<Scrollbar> lookSensitivity;
  Ref<InputField> nickName;
  Ref<Scrollbar> musicVolume;
  Ref<Scrollbar> effectsVolume;
  Ref<Scrollbar> graphicsQuality;
  Ref<Text> graphicsQualityLabel;
  Ref<Text> autoFire;  // the switch's label

  static void describe(TypeBuilder<PlayerSettings>& t) {
    t.field("masterVolume", &PlayerSettings::masterVolume)
        .field("nickName", &PlayerSettings::nickName)
        .field("lookSensitivity", &PlayerSettings::lookSensitivity)
        .field("musicVolume", &PlayerSettings::musicVolume)
        .field("effectsVolume", &PlayerSettings::effectsVolume)
        .field("graphicsQuality", &PlayerSettings::graphicsQuality)
        .field("graphicsQualityLabel", &PlayerSettings::graphicsQualityLabel)
        .field("autoFire", &PlayerSettings::autoFire)
        .handler("SetMasterVolume", &PlayerSettings::SetMasterVolume)
        .handler("ToggleAutoFire", &PlayerSettings::ToggleAutoFire);
  }

  void onCreate() override;
  // Stores and applies; clamped to 0..1.
  void SetMasterVolume(float volume);
  // Store and apply; clamped to 0..1.
  void SetMusicVolume(float volume);
  void SetEffectsVolume(float volume);
  // Stores and applies; clamped to Low..High.
  void SetGraphicsQuality(int level);
  // Stores and applies; clamped to kMinLook..kMaxLook.
  void SetLookSensitivity(float factor);
  // Stores and applies.
  void SetAutoFire(bool on);
  void ToggleAutoFire();
  // Stores and applies a name the service takes; false (nothing changed) otherwise.
  bool SetNickName(const std::string& name);

 private:
  void applyAutoFire(bool on);
  void applyQuality(int level);
};

}  // namespace fw
