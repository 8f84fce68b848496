#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/EventTrace.h"
#include "engine/core/World.h"

namespace fw {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .field("spatialBlend", &AudioSource::spatialBlend)
      .field("minDistance", &AudioSource::minDistance)
      .field("maxDistance", &AudioSource::maxDistance)
      .enumField("rolloffMode", &AudioSource::rolloffMode,
                 {{"Logarithmic", AudioRolloffMode::Logarithmic},
                  {"Linear", AudioRolloffMode::Linear},
                  {"Custom", AudioRolloffMode::Custom}})
      .field("customRolloffCurve", &AudioSource::customRolloffCurve)
      .field("spread", &AudioSource::spread)
      .field("dopplerLevel", &AudioSource::dopplerLevel)
      .enumField("channel", &AudioSource::channel, {{"Effects", AudioChannel::Effects}, {"Music", AudioChannel::Music}});
}
FW_REGISTER_TYPE(AudioSource);

SpatialSettings AudioSource::spatialSettings() const {
  // The settings point at this source's own curve, so they must not outlive it.
  return SpatialSettings{.spatialBlend = spatialBlend,
                         .minDistance = minDistance,
                         .maxDistance = maxDistance,
                         .rolloffMode = rolloffMode,
                         .customRolloff = &customRolloffCurve,
                         .spread = spread,
                         .dopplerLevel = dopplerLevel};
}

// Returns 0, with nothing recorded or traced, when there is no clip, the source is off or the
// backend has no voice. One-shots never loop, whatever `loop` says.
VoiceId AudioSource::startVoice(const Asset<AudioClip>& c, float volumeScale, bool isMain, double offset) {
  if (!c) {
    world().log().warning("the audio source on \"" + object().name() + "\" has no clip to play");
    return 0;
  }
  if (!isActiveAndEnabled()) {
    world().log().warning("cannot play the audio source on \"" + object().name() + "\": it is switched off");
    return 0;
  }
  AudioSystem& audio = world().system<AudioSystem>();
  // A source not currently listed starts afresh from where it is now, so movement from before does
  // not count as its velocity.
  if (!listed_) {
    lastPosition_ = transform().position();
    velocity_ = Vec3(0);
  }
  const VoiceId id = audio.backend().start(c.shared(), audio.mixFor(*this, volumeScale, isMain && loop), offset);
  if (!id) return 0;
  voices_.push_back(Voice{id, volumeScale, isMain});
  audio.sounding(*this);

  EventTrace& trace = world().trace();
  if (trace.enabled()) {
    const Vec3 p = transform().position();
    trace.emit("sound", {{"clip", c.name()},
                         {"position", {p.x, p.y, p.z}},
                         {"volume", std::clamp(volume, 0.0f, 1.0f) * volumeScale},
                         {"pitch", pitch},
                         {"object", object().name()}});
  }
  return id;
}

void AudioSource::play() {
  if (AudioSystem* audio = world().findSystem<AudioSystem>()) {
    // One-shots keep sounding. The old main voice stops even if the new one then fails to start.
    std::erase_if(voices_, [&](const Voice& v) {
      if (v.main) audio->backend().stop(v.id);
      return v.main;
    });
  }
  const double offset = startAt_;
  // Cleared before starting, so the offset serves one attempt only, even a failed one.
  startAt_ = 0;
  startVoice(clip, 1, true, offset);
}

void AudioSource::stop() {
  if (AudioSystem* audio = world().findSystem<AudioSystem>()) {
    for (const Voice& v : voices_) audio->backend().stop(v.id);
  }
  voices_.clear();
  startAt_ = 0;
}

void AudioSource::playOneShot(const Asset<AudioClip>& oneShot, float volumeScale) {
  startVoice(oneShot, volumeScale, false, 0);
}

// True for one-shots as well, unlike time and setTime, which look only at the main voice.
bool AudioSource::isPlaying() const {
  const AudioSystem* audio = world().findSystem<AudioSystem>();
  if (!audio) return false;
  AudioBackend& backend = const_cast<AudioSystem*>(audio)->backend();
  return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return backend.playing(v.id); });
}

double AudioSource::time() const {
  if (AudioSystem* audio = world().findSystem<AudioSystem>()) {
    for (const Voice& v : voices_) {
      if (v.main && audio->backend().playing(v.id)) return audio->backend().time(v.id);
    }
  }
  return startAt_;
}

void AudioSource::setTime(double seconds) {
  // With a 3-second clip, 5 becomes 3 and -1 becomes 0; without a clip the result is 0.
  const double t = std::clamp(seconds, 0.0, clip ? clip->length() : 0.0);
  if (AudioSystem* audio = world().findSystem<AudioSystem>()) {
    for (const Voice& v : voices_) {
      if (v.main && audio->backend().playing(v.id)) return audio->backend().seek(v.id, t);
    }
  }
  startAt_ = t;
}

void AudioSource::onEnable() {
  // Happens each time the source is enabled, not just the first.
  if (playOnAwake && clip) play();
}

// Also forgets a start position set through setTime, so re-enabling plays from the beginning.
void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() { stop(); }

}  // namespace fw
