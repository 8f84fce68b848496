/*
 * A sound clip: decoded samples (floats in [-1, 1], interleaved when
 * stereo), its sample rate and channel count. Clips come from WAV (PCM 8, 16,
 * 24 or 32 bit, or 32-bit float) and Ogg Vorbis files under content/, decoded
 * once and shared by every source that plays them:
 *
 *   Asset<AudioClip> bang = world.content().asset<AudioClip>("sounds/firecracker_bang_1.wav");
 *   source.clip = bang;
 *
 * Fields of type Asset<AudioClip> in content files load the same way. Tests
 * and tools make clips from samples directly.
 */
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace fw {

class AudioClip {
 public:
  // Throws std::invalid_argument unless channels is 1 or 2, the rate is
  // positive and the samples hold whole frames.
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  // Decoders; on failure they return null and say why in `error`.
  static std::shared_ptr<const AudioClip> fromWav(std::span<const std::uint8_t> bytes, std::string name,
                                                  std::string& error);
  static std::shared_ptr<const AudioClip> fromOgg(std::span<const std::uint8_t> bytes, std::string name,
                                                  std::string& error);
  // By the file's extension (.wav or .ogg). Files already decoded in this
  // process and unchanged since are shared, not decoded again.
  static std::shared_ptr<const AudioClip> load(const std::filesystem::path& file, std::string& error);

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  int64_t frames() const { return frames_; }
  double length() const { return double(frames_) / sampleRate_; }
  const std::vector<float>& samples() const { return samples_; }
  float sample(int64_t frame, int channel) const { return samples_[size_t(frame * channels_ + channel)]; }
  // The largest absolute sample.
  float peak() const;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  int64_t frames_;
  std::vector<float> samples_;
};

}  // namespace fw
