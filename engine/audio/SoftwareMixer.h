/*
 * Our own mixer: every voice resampled (linear interpolation, pitch included)
 * into a stereo float buffer at the output rate, mono voices placed left or
 * right by their direction (balance: centred is full level on both sides).
 * Gain and balance changes glide over one mixed block so nothing clicks.
 * The sum goes through the master bus's limiter (MasterLimiter), so a crowd
 * of bursts never clips.
 * No Doppler shift: the voices' velocities are ignored here.
 *
 * The capture backend mixes with it; the null backend only moves the voices'
 * clocks (skip), so playing, time and ends behave the same everywhere.
 */
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/MasterLimiter.h"

namespace fw {

class SoftwareMixer : public AudioBackend {
 public:
  static constexpr int kMaxVoices = 4096;

  explicit SoftwareMixer(int outputRate = 48000);

  VoiceId start(std::shared_ptr<const AudioClip> clip, const VoiceMix& mix, double offset) override;
  void update(VoiceId voice, const VoiceMix& mix) override;
  void stop(VoiceId voice) override;
  bool playing(VoiceId voice) const override;
  double time(VoiceId voice) const override;
  void seek(VoiceId voice, double seconds) override;
  void setMasterGain(float gain) override { masterGain_ = gain; }

  // Renders `frames` stereo frames into out[0 .. 2 * frames) (overwritten)
  // and moves every voice on.
  void mix(float* out, int frames);
  // Moves every voice on by `frames` without rendering.
  void skip(int frames);

  int outputRate() const { return outputRate_; }
  int activeVoices() const { return active_; }

 private:
  struct Voice {
    std::shared_ptr<const AudioClip> clip;
    const float* samples = nullptr;
    int64_t frames = 0;
    int channels = 1;
    double rateRatio = 1;  // clip frames per output frame at pitch 1
    double cursor = 0;     // clip frames
    VoiceMix mix;
    float left = 0, right = 0;  // gains reached at the end of the last block
    bool fresh = true;
    bool active = false;
    uint32_t generation = 0;
  };

  Voice* find(VoiceId id);
  const Voice* find(VoiceId id) const;
  void release(uint32_t index);
  void mixVoice(Voice& v, float* out, int frames) const;

  int outputRate_;
  float masterGain_ = 1;
  MasterLimiter limiter_;
  int active_ = 0;
  std::vector<Voice> voices_;
  std::vector<uint32_t> free_;
};

}  // namespace fw
