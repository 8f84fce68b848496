/*
 * The player's footstep, jump and landing voice: one-shots on the audio
 * source of the same object, each at a random pitch.
 *
 *   {"type": "AudioSource", "spatialBlend": 1},
 *   {"type": "RandomPlayer", "Clips": ["sounds/footstep_grass_1.wav", ...],
 *    "PitchMin": 0.9, "PitchMax": 1.1}
 *
 *   footsteps->PlayRandom();                        // a random step
 *   footsteps->PlayClip(jumpClip, 0.8f, 1.1f);      // overlaps what plays
 */
#pragma once

#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class AudioSource;

class RandomPlayer : public Component {
 public:
  std::vector<Asset<AudioClip>> Clips;
  float PitchMin = 1;
  float PitchMax = 1;

  static void describe(TypeBuilder<RandomPlayer>& t) {
    t.field("Clips", &RandomPlayer::Clips)
        .field("PitchMin", &RandomPlayer::PitchMin)
        .field("PitchMax", &RandomPlayer::PitchMax);
  }

  void onCreate() override;

  AudioSource* source() const { return m_Source.get(); }
  // A clip of Clips at a uniformly random index; an empty clip when there are none.
  Asset<AudioClip> GetRandomClip();
  void PlayRandom();
  // Random pitch in [pitchMin, pitchMax], then the clip once as a one-shot.
  void PlayClip(const Asset<AudioClip>& clip, float pitchMin, float pitchMax);

 private:
  Ref<AudioSource> m_Source;
};

}  // namespace fw
