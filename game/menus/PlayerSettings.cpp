#include "game/menus/PlayerSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/net/NameRules.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(PlayerSettings);

void PlayerSettings::onCreate() {
  const float volume = std::clamp(world().settings().getFloat(kMasterVolume, 1), 0.0f, 1.0f);
  world().system<AudioSystem>().setMasterVolume(volume);
  if (masterVolume) {
    masterVolume->setValueWithoutNotify(volume);
    masterVolume->onValueChanged().addListener([this](float v) { SetMasterVolume(v); });
  }
  if (nickName) {
    nickName->setTextWithoutNotify(world().settings().getString(kNickName));
    nickName->onEndEdit().addListener([this](const std::string& typed) {
      if (!SetNickName(typed) && nickName) nickName->setTextWithoutNotify(world().settings().getString(kNickName));
    });
  }
}

bool PlayerSettings::SetNickName(const std::string& name) {
  if (isBlankName(name)) return false;
  if (const std::string why = nickNameProblem(name); !why.empty()) {
    world().log().warning("nick name not changed: " + why);
    return false;
  }
  world().settings().setString(kNickName, name);
  NetworkingService::of(world()).setNickName(name);
  return true;
}

void PlayerSettings::SetMasterVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  world().settings().setFloat(kMasterVolume, volume);
  world().system<AudioSystem>().setMasterVolume(volume);
}

}  // namespace fw
