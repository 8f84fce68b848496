/*
 * The capture backend: mixes every voice into a stereo 16-bit WAV file that
 * follows the game's clock, one frame's worth of sound per frame stepped
 * (so a fast headless run still yields a file of the run's length, in step
 * with its event trace). Chosen with the launch option audio-capture=FILE.
 */
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/SoftwareMixer.h"
#include "engine/audio/WavWriter.h"

namespace fw {

class CaptureBackend : public SoftwareMixer {
 public:
  static constexpr int kRate = 48000;

  CaptureBackend() : SoftwareMixer(kRate) {}
  // Starts the file; `leadIn` seconds of silence come first, for a world
  // that started its clock before the audio layer.
  bool open(const std::filesystem::path& file, double leadIn, std::string& error);

  const char* name() const override { return "capture"; }
  void advance(double seconds) override;
  // Brings the file's header up to date and closes it (the destructor does too).
  void close() { writer_.close(); }

  const WavWriter& writer() const { return writer_; }

 private:
  WavWriter writer_;
  double clock_ = 0;
  int64_t rendered_ = 0;
  std::vector<float> block_;
};

}  // namespace fw
