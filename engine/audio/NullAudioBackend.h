/*
 * The null backend: no sound, but every voice's clock runs with the game, so
 * playing, playback position and the end of a clip behave as on a device.
 * Headless runs without capture use it, and so does a machine without a
 * sound card.
 */
#pragma once

#include <cmath>

#include "engine/audio/SoftwareMixer.h"

namespace fw {

class NullAudioBackend : public SoftwareMixer {
 public:
  NullAudioBackend() : SoftwareMixer(48000) {}

  const char* name() const override { return "null"; }
  void advance(double seconds) override {
    clock_ += seconds > 0 ? seconds : 0;
    const int64_t due = std::llround(clock_ * outputRate()) - done_;
    if (due <= 0) return;
    skip(int(due));
    done_ += due;
  }

 private:
  double clock_ = 0;
  int64_t done_ = 0;
};

}  // namespace fw
