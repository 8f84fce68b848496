/*
 * Settings the player changes in the settings menu, kept in the stored
 * settings and applied at once: for now the master volume ("masterVolume",
 * 0..1, on a scroll bar). The stored value is applied when the scene starts.
 *
 *   {"type": "PlayerSettings", "masterVolume": {"object": "GamePanels/Settings/Volume"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/Scrollbar.h"

namespace fw {

class PlayerSettings : public Component {
 public:
  static constexpr const char* kMasterVolume = "masterVolume";

  Ref<Scrollbar> masterVolume;

  static void describe(TypeBuilder<PlayerSettings>& t) {
    t.field("masterVolume", &PlayerSettings::masterVolume).handler("SetMasterVolume", &PlayerSettings::SetMasterVolume);
  }

  void onCreate() override;
  // Stores and applies; clamped to 0..1.
  void SetMasterVolume(float volume);
};

}  // namespace fw
