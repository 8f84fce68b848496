/*
 * The narrow boundary between the audio layer and whatever makes the sound:
 * a sound device (OpenAL Soft), the capture mixer that writes a WAV file, or
 * the null backend that only keeps the voices' clocks. The layer works out
 * distance, blend and direction itself (Spatial.h) and hands every voice its
 * final gain, direction and pitch, so all backends sound the same and the
 * game never notices which one runs.
 *
 * A voice is one clip playing once or in a loop. Ids are never reused; a
 * finished or stopped voice's id stays known as "not playing".
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Math.h"

namespace fw {

class AudioClip;

using VoiceId = uint64_t;

// What a voice sounds like this frame, as heard by the listener.
struct VoiceMix {
  float gain = 1;  // linear, everything included but the master gain
  // Where it comes from, a unit vector in the listener's space (x right, y up,
  // z forward); straight ahead for 2D sounds.
  Vec3 direction{0, 0, 1};
  float pitch = 1;  // playback speed, > 0
  bool loop = false;
  // Velocity relative to the listener, in the listener's space, already
  // scaled by the source's Doppler level (devices that shift pitch use it).
  Vec3 velocity{0};
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  virtual const char* name() const = 0;

  // Starts `clip` `offset` seconds in; 0 when it cannot (no voice free).
  virtual VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceMix& mix, double offset) = 0;
  virtual void update(VoiceId voice, const VoiceMix& mix) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual bool playing(VoiceId voice) const = 0;
  // Seconds into the clip.
  virtual double time(VoiceId voice) const = 0;
  virtual void seek(VoiceId voice, double seconds) = 0;

  virtual void setMasterGain(float gain) = 0;
  // The frame's elapsed time: mixing backends render that much sound.
  virtual void advance(double seconds) = 0;
};

}  // namespace fw
