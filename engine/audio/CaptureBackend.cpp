/*
 * Turns the game's clock into a count of 48 kHz frames: open writes silence up to the starting
 * time, then each advance mixes and writes the frames that have fallen due, in blocks of at most
 * 1024.
 */
#include "engine/audio/CaptureBackend.h"

#include <algorithm>
#include <cmath>

namespace fw {

namespace {
constexpr int kBlock = 1024;
}

bool CaptureBackend::open(const std::filesystem::path& file, double leadIn, std::string& error) {
  if (!writer_.open(file, kRate, 2, error)) return false;
  block_.assign(2 * kBlock, 0.0f);
  clock_ = 0;
  // Nothing plays yet: silence up to the world's present.
  const int64_t frames = std::llround(std::max(leadIn, 0.0) * kRate);
  for (int64_t done = 0; done < frames;) {
    const int n = int(std::min<int64_t>(kBlock, frames - done));
    writer_.write(std::span<const float>(block_.data(), size_t(2 * n)));
    done += n;
  }
  // Taken from the rounded frame count, so clock_ and rendered_ start in exact agreement.
  clock_ = double(frames) / kRate;
  rendered_ = frames;
  return true;
}

void CaptureBackend::advance(double seconds) {
  // At 144 steps a second each step is worth 333.33 frames, so successive calls render 333, 334
  // and 333, which makes exactly 1000.
  clock_ += std::max(seconds, 0.0);
  // Whole frames up to the clock, so rounding never drifts.
  int64_t due = std::llround(clock_ * kRate) - rendered_;
  if (due <= 0) return;
  rendered_ += due;
  // With no open file the voices still move on, so sounds end on time.
  if (!writer_.isOpen()) return skip(int(due));
  block_.resize(2 * kBlock);
  while (due > 0) {
    const int n = int(std::min<int64_t>(kBlock, due));
    mix(block_.data(), n);
    writer_.write(std::span<const float>(block_.data(), size_t(2 * n)));
    due -= n;
  }
}

}  // namespace fw
