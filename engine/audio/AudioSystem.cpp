#include "engine/audio/AudioSystem.h"

#include <algorithm>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/CaptureBackend.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/core/LaunchOptions.h"
#include "engine/core/World.h"

namespace fw {

// Nothing reads this constant: it exists so that declare runs during static initialisation. The
// same goes for the one below.
[[maybe_unused]] static const bool declaredCapture = LaunchOptions::declare(
    {"audio-capture", "FILE", "mix every sound into FILE (WAV, 48 kHz stereo), following the game's clock",
     LaunchOptions::notEmpty("a file name")});
[[maybe_unused]] static const bool declaredDevice =
    LaunchOptions::declare({"audio-device", "NAME", "play sound through this device instead of the default one"});

namespace {

// An option that was not given and one given as empty look the same to the caller: both yield an
// empty string.
std::string launchValue(const World& world, const std::string& name) {
  const auto& launch = world.options().launch;
  const auto it = launch.find(name);
  return it == launch.end() ? std::string() : it->second;
}

}  // namespace

AudioSystem::AudioSystem(World& world) : world_(world) {
  sounding_.reserve(256);
  // Capture is tried before the headless check, so a headless run can record too. If the file
  // cannot be opened, backend_ stays null and the choice falls through to the device, or to the
  // null backend when headless.
  if (const std::string file = launchValue(world, "audio-capture"); !file.empty()) {
    auto capture = std::make_unique<CaptureBackend>();
    std::string error;
    if (capture->open(file, world.time().unscaledTime(), error)) {
      backend_ = std::move(capture);
    } else {
      world.log().error("audio capture: " + error + "; the run is not recorded");
    }
  }
  if (!backend_ && !world.options().headless) {
    std::string error;
    if (auto device = OpenAlBackend::open(launchValue(world, "audio-device"), error)) {
      backend_ = std::move(device);
    } else {
      world.log().warning(error + "; the game plays without sound");
    }
  }
  if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

AudioSource& AudioSystem::playClipAtPoint(const Asset<AudioClip>& clip, Vec3 position, float volume) {
  SceneObject& object = world_.createObject("One shot audio");
  object.transform().setPosition(position);
  AudioSource& source = object.addComponent<AudioSource>();
  source.clip = clip;
  source.spatialBlend = 1;
  // Tells endFrame to destroy the whole object once its voices have ended.
  source.removeWhenDone_ = true;
  // The volume goes in as the voice's scale while the source's own volume stays 1, so mixFor does
  // not clamp it and it may exceed 1. Without a voice there is no ending for endFrame to notice,
  // so the object is destroyed here.
  if (!source.startVoice(clip, volume, true, 0)) world_.destroy(object);
  return source;
}

void playClipAtPoint(const Asset<AudioClip>& clip, Vec3 position, float volume) {
  World::current().system<AudioSystem>().playClipAtPoint(clip, position, volume);
}

AudioListener* AudioSystem::activeListener() const {
  for (const auto& l : listeners_) {
    if (l && l->isActiveAndEnabled()) return l.get();
  }
  return nullptr;
}

void AudioSystem::setMasterVolume(float volume) {
  masterVolume_ = std::max(volume, 0.0f);
  backend_->setMasterGain(masterVolume_);
}

void AudioSystem::setChannelVolume(AudioChannel channel, float volume) {
  channelVolumes_[size_t(channel)] = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSystem::addListener(AudioListener& l) {
  if (std::find(listeners_.begin(), listeners_.end(), &l) == listeners_.end()) listeners_.emplace_back(l);
  std::erase_if(listeners_, [](const Ref<AudioListener>& r) { return !r; });
  // Destroyed listeners are erased before this count so that they cannot set off the warning,
  // which is given once per audio system.
  if (listeners_.size() > 1 && !warnedListeners_) {
    warnedListeners_ = true;
    world_.log().warning(std::to_string(listeners_.size()) +
                         " audio listeners are switched on; the world is heard from \"" +
                         activeListener()->object().name() + "\"");
  }
}

void AudioSystem::removeListener(AudioListener& l) {
  std::erase_if(listeners_, [&](const Ref<AudioListener>& r) { return !r || r.get() == &l; });
}

void AudioSystem::sounding(AudioSource& s) {
  // A second entry would make endFrame visit the source twice in a frame, and the second visit
  // would find no movement and reset its velocity to zero.
  if (s.listed_) return;
  s.listed_ = true;
  sounding_.emplace_back(s);
}

VoiceMix AudioSystem::mixFor(const AudioSource& s, float volumeScale, bool loop) const {
  // Read the listener now: one that appeared this frame is heard at once.
  const AudioListener* listener = activeListener();
  ListenerPose pose;
  if (listener) {
    pose.position = listener->transform().position();
    pose.rotation = listener->transform().rotation();
    pose.velocity = pose_.velocity;
  }
  const float gain =
      s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * volumeScale * channelVolumes_[size_t(s.channel)];
  // The world's sounds run at the game clock's speed (slow motion lowers
  // them with it); music keeps to the wall clock.
  const float clock = s.channel == AudioChannel::Effects ? float(world_.time().timeScale()) : 1.0f;
  return spatialize(s.spatialSettings(), gain, s.pitch * std::max(clock, 0.01f), loop, s.transform().position(),
                    s.velocity_, listener ? &pose : nullptr);
}

void AudioSystem::refreshListener(double dt) {
  const AudioListener* listener = activeListener();
  if (!listener) {
    hasListener_ = false;
    return;
  }
  const Vec3 p = listener->transform().position();
  // The first frame with a listener has no earlier position to compare with, so its velocity is
  // zero. After that, moving 0.5 units in 0.02 s gives 25 units per second.
  pose_.velocity = hasListener_ && dt > 0 ? (p - pose_.position) / float(dt) : Vec3(0);
  pose_.position = p;
  pose_.rotation = listener->transform().rotation();
  hasListener_ = true;
}

void AudioSystem::input(World& world) { backend_->advance(world.time().unscaledDeltaTime()); }

void AudioSystem::endFrame(World& world) {
  const double dt = world.time().unscaledDeltaTime();
  // Must come before the loop, because mixFor takes the listener's velocity from pose_.
  refreshListener(dt);
  size_t kept = 0;
  for (size_t i = 0; i < sounding_.size(); ++i) {
    AudioSource* s = sounding_[i].get();
    if (!s) continue;  // destroyed: its voices were stopped on the way out
    const Vec3 p = s->transform().position();
    s->velocity_ = dt > 0 ? (p - s->lastPosition_) / float(dt) : Vec3(0);
    s->lastPosition_ = p;
    std::erase_if(s->voices_, [&](const AudioSource::Voice& v) { return !backend_->playing(v.id); });
    if (s->voices_.empty()) {
      // Clearing the flag lets the source be listed again when it next starts a sound.
      s->listed_ = false;
      if (s->removeWhenDone_) world.destroy(s->object());
      continue;
    }
    // Only the main voice follows the loop field; one-shots always play through once.
    for (const auto& v : s->voices_) backend_->update(v.id, mixFor(*s, v.volumeScale, v.main && s->loop));
    // Survivors move down over dropped entries, keeping their order: if the second of three ends,
    // the third takes its place and the resize cuts the list to two.
    sounding_[kept++] = sounding_[i];
  }
  sounding_.resize(kept);
}

}  // namespace fw
