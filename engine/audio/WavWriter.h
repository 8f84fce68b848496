/*
 * Writes 16-bit PCM WAV files a block at a time. The header's sizes are
 * brought up to date every `flushEvery` frames and on close, so a run that
 * stops abruptly still leaves a file that players and our reader accept.
 *
 *   WavWriter out;
 *   if (!out.open("run.wav", 48000, 2, error)) ...;
 *   out.write(samples);            // interleaved, frames * channels values
 *   out.close();                   // also done by the destructor
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace fw {

class WavWriter {
 public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error);
  bool isOpen() const { return file_ != nullptr; }
  // Floats are clamped to [-1, 1] and rounded to 16 bits.
  void write(std::span<const float> interleaved);
  void write(std::span<const int16_t> interleaved);
  void close();

  int64_t framesWritten() const { return frames_; }
  int sampleRate() const { return sampleRate_; }
  int channels() const { return channels_; }
  const std::filesystem::path& path() const { return path_; }
  // Whether a write failed (disk full...); writing stops then.
  bool failed() const { return failed_; }

  // Writes a whole file at once.
  static bool save(const std::filesystem::path& file, int sampleRate, int channels, std::span<const float> interleaved,
                   std::string& error);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void updateHeader();

  std::unique_ptr<std::FILE, FileCloser> file_;
  std::filesystem::path path_;
  int sampleRate_ = 0;
  int channels_ = 0;
  int64_t frames_ = 0;
  int64_t framesAtLastHeader_ = 0;
  bool failed_ = false;
};

}  // namespace fw
