#include "engine/audio/MasterLimiter.h"

#include <algorithm>
#include <cmath>

namespace fw {

MasterLimiter::MasterLimiter(int sampleRate, float releaseSeconds)
    : releaseStep_(1.0f - std::exp(-1.0f / (std::max(releaseSeconds, 1e-3f) * float(std::max(sampleRate, 1))))),
      delayed_(2 * kLookAhead, 0.0f),
      envelope_(kLookAhead, 1.0f),
      wanted_(kWindow, 1.0f) {
  minFrames_.reserve(2 * kWindow + 1);
}

void MasterLimiter::reset() {
  std::fill(delayed_.begin(), delayed_.end(), 0.0f);
  std::fill(envelope_.begin(), envelope_.end(), 1.0f);
  std::fill(wanted_.begin(), wanted_.end(), 1.0f);
  minFrames_.clear();
  minHead_ = 0;
  envelopeSum_ = kLookAhead;
  below_ = 0;
  released_ = lastGain_ = 1.0f;
}

void MasterLimiter::process(float* stereo, int frames) {
  for (int i = 0; i < frames; ++i, ++frame_) {
    const size_t slot = size_t(frame_ % kLookAhead);
    float& left = stereo[2 * i];
    float& right = stereo[2 * i + 1];
    const float peak = std::max(std::fabs(left), std::fabs(right));
    const float want = peak > kCeiling ? kCeiling / peak : 1.0f;

    // The minimum wanted gain over the last kWindow input frames: the one
    // leaving the delay line now and every one still in it.
    wanted_[size_t(frame_ % kWindow)] = want;
    while (minFrames_.size() > minHead_ && wanted_[size_t(minFrames_.back() % kWindow)] >= want) minFrames_.pop_back();
    minFrames_.push_back(frame_);
    if (minFrames_[minHead_] <= frame_ - kWindow) ++minHead_;
    if (minHead_ > kWindow) {  // keep the queue's storage small
      minFrames_.erase(minFrames_.begin(), minFrames_.begin() + long(minHead_));
      minHead_ = 0;
    }
    const float windowMin = wanted_[size_t(minFrames_[minHead_] % kWindow)];

    // Down at once, back up over the release; never above the window's minimum.
    released_ = std::min(windowMin, released_ + (1.0f - released_) * releaseStep_);
    if (released_ > 0.99999f) released_ = 1.0f;

    // The output gain averages the envelope over the window, so it glides
    // down across the look-ahead and is at or below the wanted gain when the
    // peak frame leaves the delay line.
    below_ += int(released_ < 1.0f) - int(envelope_[slot] < 1.0f);
    envelopeSum_ += double(released_) - double(envelope_[slot]);
    envelope_[slot] = released_;
    if (below_ == 0) envelopeSum_ = kLookAhead;  // no rounding left behind once all is back
    const float gain = std::min(1.0f, float(envelopeSum_ / kLookAhead));

    const float outL = delayed_[2 * slot], outR = delayed_[2 * slot + 1];
    delayed_[2 * slot] = left;
    delayed_[2 * slot + 1] = right;
    left = std::clamp(outL * gain, -kCeiling, kCeiling);
    right = std::clamp(outR * gain, -kCeiling, kCeiling);
    lastGain_ = gain;
  }
}

}  // namespace fw
