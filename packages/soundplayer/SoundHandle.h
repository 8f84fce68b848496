/*
 * A handle on one prepared sound of the SoundPlayer, by its id. The settings
 * reach the pooled source at once, before or after play(); once the sound
 * has finished and its player went back to the pool, the handle reads as
 * invalid and its calls do nothing, so a late caller never touches a sound
 * that now belongs to someone else.
 */
#pragma once

#include "engine/audio/Spatial.h"
#include "engine/core/AnimationCurve.h"

namespace fw {

class AudioSource;
class SoundPlayer;

class SoundHandle {
 public:
  SoundHandle() = default;
  SoundHandle(SoundPlayer* player, int id) : player_(player), id_(id) {}

  int id() const { return id_; }
  bool valid() const { return source() != nullptr; }
  explicit operator bool() const { return valid(); }

  SoundHandle& setVolume(float volume);
  SoundHandle& setMin3DDistance(float distance);
  SoundHandle& setMax3DDistance(float distance);
  SoundHandle& setSpatialBlend(float blend);
  SoundHandle& setSpread(float degrees);
  SoundHandle& setDopplerLevel(float level);
  SoundHandle& setPitch(float pitch);
  SoundHandle& setRolloffMode(AudioRolloffMode mode);
  SoundHandle& setCustomRolloffCurve(const AnimationCurve& curve);

  float volume() const;
  float min3DDistance() const;
  float max3DDistance() const;
  float pitch() const;

  void play();
  void stop();
  bool isPlaying() const;

 private:
  AudioSource* source() const;

  SoundPlayer* player_ = nullptr;
  int id_ = 0;
};

}  // namespace fw
