#include "game/menus/PlayerSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(PlayerSettings);

void PlayerSettings::onCreate() {
  const float volume = std::clamp(world().settings().getFloat(kMasterVolume, 1), 0.0f, 1.0f);
  world().system<AudioSystem>().setMasterVolume(volume);
  if (!masterVolume) return;
  masterVolume->setValueWithoutNotify(volume);
  masterVolume->onValueChanged().addListener([this](float v) { SetMasterVolume(v); });
}

void PlayerSettings::SetMasterVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  world().settings().setFloat(kMasterVolume, volume);
  world().system<AudioSystem>().setMasterVolume(volume);
}

}  // namespace fw
