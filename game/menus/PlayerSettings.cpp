#include "game/menus/PlayerSettings.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"
#include "game/net/NameRules.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(PlayerSettings);

namespace {

// The look pad's sensitivities as the resource file gives them, before any factor.
struct LookBase {
  bool known = false;
  float horizontal = 0;
  float vertical = 0;
};

void applyLook(World& world, float factor) {
  bl_MobileInputSettings* input = bl_MobileInputSettings::Instance();
  if (!input) return;
  LookBase& base = world.state<LookBase>();
  if (!base.known) base = {true, input->touchPadHorizontalSensitivity, input->touchPadVerticalSensitivity};
  input->touchPadHorizontalSensitivity = base.horizontal * factor;
  input->touchPadVerticalSensitivity = base.vertical * factor;
}

float lookToBar(float factor) {
  return (factor - PlayerSettings::kMinLook) / (PlayerSettings::kMaxLook - PlayerSettings::kMinLook);
}

}  // namespace

void PlayerSettings::onCreate() {
  const float volume = std::clamp(world().settings().getFloat(kMasterVolume, 1), 0.0f, 1.0f);
  world().system<AudioSystem>().setMasterVolume(volume);
  const float look = std::clamp(world().settings().getFloat(kLookSensitivity, 1), kMinLook, kMaxLook);
  applyLook(world(), look);
  if (lookSensitivity) {
    lookSensitivity->setValueWithoutNotify(lookToBar(look));
    lookSensitivity->onValueChanged().addListener(
        [this](float v) { SetLookSensitivity(kMinLook + v * (kMaxLook - kMinLook)); });
  }
  if (masterVolume) {
    masterVolume->setValueWithoutNotify(volume);
    masterVolume->onValueChanged().addListener([this](float v) { SetMasterVolume(v); });
  }
  applyAutoFire(world().settings().getInt(kAutoFire, 0) != 0);
  if (nickName) {
    nickName->setTextWithoutNotify(world().settings().getString(kNickName));
    nickName->onEndEdit().addListener([this](const std::string& typed) {
      if (!SetNickName(typed) && nickName) nickName->setTextWithoutNotify(world().settings().getString(kNickName));
    });
  }
}

void PlayerSettings::SetLookSensitivity(float factor) {
  factor = std::clamp(factor, kMinLook, kMaxLook);
  world().settings().setFloat(kLookSensitivity, factor);
  applyLook(world(), factor);
}

void PlayerSettings::SetAutoFire(bool on) {
  world().settings().setInt(kAutoFire, on ? 1 : 0);
  applyAutoFire(on);
}

void PlayerSettings::applyAutoFire(bool on) {
  bl_MobileInput::EnableAutoFire(on);
  if (autoFire) autoFire->setText(on ? "Auto-fire: on" : "Auto-fire: off");
}

void PlayerSettings::ToggleAutoFire() { SetAutoFire(!bl_MobileInput::EnableAutoFire()); }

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
