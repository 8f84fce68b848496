/*
 * Picks a clip and a pitch at random and plays through one audio source, found at creation;
 * PlayRandom goes through PlayClip.
 */
#include "game/player/RandomPlayer.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(RandomPlayer);

void RandomPlayer::onCreate() { m_Source = object().getComponent<AudioSource>(); }

Asset<AudioClip> RandomPlayer::GetRandomClip() {
  if (Clips.empty()) return {};
  return Clips[size_t(world().random().range(0, int(Clips.size())))];
}

void RandomPlayer::PlayRandom() {
  // Returning here leaves the source's pitch untouched.
  if (Clips.empty()) return;
  PlayClip(GetRandomClip(), PitchMin, PitchMax);
}

void RandomPlayer::PlayClip(const Asset<AudioClip>& clip, float pitchMin, float pitchMax) {
  AudioSource& s = *m_Source;
  // Stays on the source until the next PlayClip.
  s.pitch = world().random().range(pitchMin, pitchMax);
  s.playOneShot(clip);
}

}  // namespace fw
