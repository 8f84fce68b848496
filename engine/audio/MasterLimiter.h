/*
 * The limiter on the master bus: a stereo-linked look-ahead peak limiter
 * that keeps every mixed sample below its ceiling, however many loud sounds
 * land at once, without the grit of clipping. Sound below the ceiling passes
 * untouched; above it the gain dips smoothly ahead of the peak and recovers
 * over the release time. The look-ahead delays the output by kLookAhead
 * frames (under a millisecond).
 *
 *   MasterLimiter limiter(48000);
 *   limiter.process(interleavedStereo, frames);   // in place, block after block
 */
#pragma once

#include <cstddef>
#include <vector>

namespace fw {

class MasterLimiter {
 public:
  static constexpr int kLookAhead = 32;
  static constexpr float kCeiling = 0.89f;  // about -1 dB below full scale

  explicit MasterLimiter(int sampleRate, float releaseSeconds = 0.15f);

  // Limits `frames` interleaved stereo frames in place.
  void process(float* stereo, int frames);
  // Forgets what it holds (the delayed frames, the gain): for output that
  // went on without it, such as time skipped in silence.
  void reset();
  // The gain applied to the last frame that came out (1 when nothing is limited).
  float gain() const { return lastGain_; }

 private:
  static constexpr int kWindow = kLookAhead + 1;
  float releaseStep_;
  // Rings of kLookAhead entries: the delayed input, and the released
  // gain envelope the output gain is the average of.
  std::vector<float> delayed_;  // 2 per frame
  std::vector<float> envelope_;
  // The wanted gains of the last kWindow frames (a ring) and a monotonic
  // queue of their frames for the window's minimum.
  std::vector<float> wanted_;
  std::vector<long long> minFrames_;
  long long frame_ = 0;
  std::size_t minHead_ = 0;
  double envelopeSum_ = kLookAhead;
  int below_ = 0;  // envelope entries under 1
  float released_ = 1;
  float lastGain_ = 1;
};

}  // namespace fw
