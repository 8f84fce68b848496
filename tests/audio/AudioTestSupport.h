// Clips made from samples, WAV bytes of any layout, and measures of captured sound.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/FieldCodec.h"

namespace fw::test {

// A sine tone at `amplitude` (mono; stereo puts the same tone on both sides).
inline Asset<AudioClip> tone(double seconds, float amplitude = 0.5f, double hz = 440, int rate = 48000,
                             int channels = 1, std::string name = "tone") {
  const size_t frames = size_t(std::llround(seconds * rate));
  std::vector<float> s(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    const float v = amplitude * float(std::sin(2 * std::numbers::pi * hz * double(i) / rate));
    for (int c = 0; c < channels; ++c) s[i * size_t(channels) + size_t(c)] = v;
  }
  return Asset<AudioClip>(std::make_shared<const AudioClip>(name, rate, channels, std::move(s)), name);
}

// A WAV file's bytes: samples already in the file's integer form.
inline std::vector<uint8_t> wavBytes(int bits, int channels, int rate, const std::vector<int32_t>& samples,
                                     uint16_t formatTag = 1) {
  std::vector<uint8_t> b;
  const auto u16 = [&](uint32_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
  };
  const auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  const auto tag = [&](const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
  };
  const uint32_t bytesPer = uint32_t(bits / 8);
  const uint32_t dataBytes = uint32_t(samples.size()) * bytesPer;
  tag("RIFF");
  u32(36 + dataBytes);
  tag("WAVE");
  tag("fmt ");
  u32(16);
  u16(formatTag);
  u16(uint32_t(channels));
  u32(uint32_t(rate));
  u32(uint32_t(rate) * uint32_t(channels) * bytesPer);
  u16(uint32_t(channels) * bytesPer);
  u16(uint32_t(bits));
  tag("data");
  u32(dataBytes);
  for (const int32_t s : samples) {
    for (uint32_t k = 0; k < bytesPer; ++k) b.push_back(uint8_t(uint32_t(s) >> (8 * k)));
  }
  return b;
}

inline std::vector<uint8_t> readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A per-test file name in the temporary folder.
inline std::filesystem::path tempFile(const std::string& suffix) {
  return std::filesystem::temp_directory_path() /
         ("fw-audio-" + std::to_string(::getpid()) + "-" +
          ::testing::UnitTest::GetInstance()->current_test_info()->name() + suffix);
}

// Loudest sample of either channel within [t0, t1) seconds.
inline float peakIn(const AudioClip& c, double t0, double t1) {
  float p = 0;
  const int64_t a = std::max<int64_t>(0, std::llround(t0 * c.sampleRate()));
  const int64_t b = std::min<int64_t>(c.frames(), std::llround(t1 * c.sampleRate()));
  for (int64_t f = a; f < b; ++f) {
    for (int ch = 0; ch < c.channels(); ++ch) p = std::max(p, std::fabs(c.sample(f, ch)));
  }
  return p;
}

// First time (seconds) at which a sample exceeds `threshold`, or -1.
inline double onset(const AudioClip& c, float threshold, double from = 0) {
  for (int64_t f = std::llround(from * c.sampleRate()); f < c.frames(); ++f) {
    for (int ch = 0; ch < c.channels(); ++ch) {
      if (std::fabs(c.sample(f, ch)) > threshold) return double(f) / c.sampleRate();
    }
  }
  return -1;
}

}  // namespace fw::test
