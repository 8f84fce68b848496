/*
 * Passes settings and playback calls on to the audio source that holds the handle's sound. Each
 * call looks the source up again by id, so a handle whose sound is over writes nothing and reads
 * zero or false. Setters return the handle in either case, so a chain of calls never breaks.
 */
#include "packages/soundplayer/SoundHandle.h"

#include "engine/audio/AudioSource.h"
#include "packages/soundplayer/SoundPlayer.h"

namespace fw {

// Null for a default-made handle, and for an id whose slot was released or has passed to a newer
// sound.
AudioSource* SoundHandle::source() const { return player_ ? player_->sourceOf(id_) : nullptr; }

SoundHandle& SoundHandle::setVolume(float volume) {
  if (AudioSource* s = source()) s->volume = volume;
  return *this;
}
SoundHandle& SoundHandle::setMin3DDistance(float distance) {
  if (AudioSource* s = source()) s->minDistance = distance;
  return *this;
}
SoundHandle& SoundHandle::setMax3DDistance(float distance) {
  if (AudioSource* s = source()) s->maxDistance = distance;
  return *this;
}
SoundHandle& SoundHandle::setSpatialBlend(float blend) {
  if (AudioSource* s = source()) s->spatialBlend = blend;
  return *this;
}
SoundHandle& SoundHandle::setSpread(float degrees) {
  if (AudioSource* s = source()) s->spread = degrees;
  return *this;
}
SoundHandle& SoundHandle::setDopplerLevel(float level) {
  if (AudioSource* s = source()) s->dopplerLevel = level;
  return *this;
}
SoundHandle& SoundHandle::setPitch(float pitch) {
  if (AudioSource* s = source()) s->pitch = pitch;
  return *this;
}
SoundHandle& SoundHandle::setRolloffMode(AudioRolloffMode mode) {
  if (AudioSource* s = source()) s->rolloffMode = mode;
  return *this;
}
SoundHandle& SoundHandle::setCustomRolloffCurve(const AnimationCurve& curve) {
  if (AudioSource* s = source()) s->customRolloffCurve = curve;
  return *this;
}

// A result of 0 can also mean that the sound is gone; valid() tells the two apart.
float SoundHandle::volume() const {
  const AudioSource* s = source();
  return s ? s->volume : 0.0f;
}
float SoundHandle::min3DDistance() const {
  const AudioSource* s = source();
  return s ? s->minDistance : 0.0f;
}
float SoundHandle::max3DDistance() const {
  const AudioSource* s = source();
  return s ? s->maxDistance : 0.0f;
}
float SoundHandle::pitch() const {
  const AudioSource* s = source();
  return s ? s->pitch : 0.0f;
}

// Goes through the player so that the slot is marked as playing. The check comes first because
// played() does not validate the id.
void SoundHandle::play() {
  if (source()) player_->played(id_);
}

void SoundHandle::stop() {
  if (AudioSource* s = source()) s->stop();
}

bool SoundHandle::isPlaying() const {
  const AudioSource* s = source();
  return s && s->isPlaying();
}

}  // namespace fw
