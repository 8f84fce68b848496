#include "game/menus/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/RenderSystem.h"
#include "game/input/bl_MobileInput.h"
#include "game/input/bl_MobileInputSettings.h"
#include "game/net/NameRules.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(PlayerSettings);

namespace {

// The look pad's sensitivities as the resource file gives them, before any factor.
struct LookBase {
  // False until applyLook has copied the sensitivities it found.
  bool known = false;
  float horizontal = 0;
  float vertical = 0;
};

void applyLook(World& world, float factor) {
  bl_MobileInputSettings* input = bl_MobileInputSettings::Instance();
  if (!input) return;
  LookBase& base = world.state<LookBase>();
  // The base is copied before the first scaling, and each later factor multiplies that copy, so
  // factors do not pile up: with a base of 4, a factor of 2 and then 0.5 gives 8 and then 2, not
  // 4.
  if (!base.known) base = {true, input->touchPadHorizontalSensitivity, input->touchPadVerticalSensitivity};
  input->touchPadHorizontalSensitivity = base.horizontal * factor;
  input->touchPadVerticalSensitivity = base.vertical * factor;
}

float storedVolume(World& world, const char* key) {
  return std::clamp(world.settings().getFloat(key, 1), 0.0f, 1.0f);
}

// A volume bar: shows the stored value and stores and applies what it is set to.
void bindVolume(Scrollbar* bar, float value, std::function<void(float)> set) {
  if (!bar) return;
  bar->setValueWithoutNotify(value);
  bar->onValueChanged().addListener(std::move(set));
}

// Maps a factor to the bar's 0..1: the default 1 gives (1 - 0.25) / 1.75, about 0.43. The bar's
// listener in onCreate does the inverse.
float lookToBar(float factor) {
  return (factor - PlayerSettings::kMinLook) / (PlayerSettings::kMaxLook - PlayerSettings::kMinLook);
}

}  // namespace

void PlayerSettings::onCreate() {
  const float volume = storedVolume(world(), kMasterVolume);
  AudioSystem& audio = world().system<AudioSystem>();
  audio.setMasterVolume(volume);
  const float music = storedVolume(world(), kMusicVolume);
  const float effects = storedVolume(world(), kEffectsVolume);
  audio.setChannelVolume(AudioChannel::Music, music);
  audio.setChannelVolume(AudioChannel::Effects, effects);
  bindVolume(musicVolume.get(), music, [this](float v) { SetMusicVolume(v); });
  bindVolume(effectsVolume.get(), effects, [this](float v) { SetEffectsVolume(v); });
  const int quality = std::clamp(world().settings().getInt(kGraphicsQuality, High), int(Low), int(High));
  applyQuality(quality);
  if (graphicsQuality) {
    graphicsQuality->setValueWithoutNotify(float(quality) / float(High));
    graphicsQuality->onValueChanged().addListener([this](float v) { SetGraphicsQuality(int(std::lround(v * High))); });
  }
  const float look = std::clamp(world().settings().getFloat(kLookSensitivity, 1), kMinLook, kMaxLook);
  applyLook(world(), look);
  if (lookSensitivity) {
    lookSensitivity->setValueWithoutNotify(lookToBar(look));
    lookSensitivity->onValueChanged().addListener(
        [this](float v) { SetLookSensitivity(kMinLook + v * (kMaxLook - kMinLook)); });
  }
  bindVolume(masterVolume.get(), volume, [this](float v) { SetMasterVolume(v); });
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
  // nickNameProblem tests only for control characters and length, so a blank name has to be
  // refused here.
  if (isBlankName(name)) return false;
  if (const std::string why = nickNameProblem(name); !why.empty()) {
    world().log().warning("nick name not changed: " + why);
    return false;
  }
  world().settings().setString(kNickName, name);
  NetworkingService::of(world()).setNickName(name);
  return true;
}

void PlayerSettings::SetMusicVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  world().settings().setFloat(kMusicVolume, volume);
  world().system<AudioSystem>().setChannelVolume(AudioChannel::Music, volume);
}

void PlayerSettings::SetEffectsVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  world().settings().setFloat(kEffectsVolume, volume);
  world().system<AudioSystem>().setChannelVolume(AudioChannel::Effects, volume);
}

void PlayerSettings::SetGraphicsQuality(int level) {
  level = std::clamp(level, int(Low), int(High));
  world().settings().setInt(kGraphicsQuality, level);
  applyQuality(level);
}

void PlayerSettings::applyQuality(int level) {
  const QualityLevel& q = kQualityLevels[level];
  world().system<ParticleSystem>().setBudgetShare(q.particleShare);
  world().system<RenderSystem>().setDrawDistance(q.drawDistance);
  if (graphicsQualityLabel) graphicsQualityLabel->setText(std::string("Graphics: ") + q.name);
}

void PlayerSettings::SetMasterVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  world().settings().setFloat(kMasterVolume, volume);
  world().system<AudioSystem>().setMasterVolume(volume);
}

}  // namespace fw
