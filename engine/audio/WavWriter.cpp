/*
 * Streams samples to disk as 16-bit PCM behind a 44-byte header whose sizes are only known later.
 * open writes that header with a data size of zero, write appends samples and counts frames, and
 * updateHeader goes back to patch the sizes, both periodically and from close. Once a write has
 * failed, later sample writes are ignored until open starts a new file.
 */
#include "engine/audio/WavWriter.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

namespace fw {

namespace {

constexpr int64_t kFlushEvery = 48000;  // frames between header updates

void putU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}
void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

std::array<uint8_t, 44> header(int rate, int channels, uint32_t dataBytes) {
  std::array<uint8_t, 44> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // This size covers everything after the first eight bytes: 44 - 8 = 36 header bytes plus the
  // samples.
  putU32(h.data() + 4, 36 + dataBytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  putU32(h.data() + 16, 16);
  putU16(h.data() + 20, 1);
  putU16(h.data() + 22, uint32_t(channels));
  putU32(h.data() + 24, uint32_t(rate));
  putU32(h.data() + 28, uint32_t(rate * channels * 2));
  putU16(h.data() + 32, uint32_t(channels * 2));
  putU16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  putU32(h.data() + 40, dataBytes);
  return h;
}

}  // namespace

WavWriter::~WavWriter() { close(); }

bool WavWriter::open(const std::filesystem::path& file, int sampleRate, int channels, std::string& error) {
  // Finishes a file that is still open, even when the new arguments are then rejected.
  close();
  if (sampleRate <= 0 || channels < 1 || channels > 2) {
    error = "a WAV file needs a positive rate and one or two channels";
    return false;
  }
  file_.reset(std::fopen(file.c_str(), "wb"));
  if (!file_) {
    error = "cannot write " + file.string() + ": " + std::strerror(errno);
    return false;
  }
  path_ = file;
  sampleRate_ = sampleRate;
  channels_ = channels;
  frames_ = framesAtLastHeader_ = 0;
  failed_ = false;
  const auto h = header(sampleRate_, channels_, 0);
  if (std::fwrite(h.data(), 1, h.size(), file_.get()) != h.size()) failed_ = true;
  return true;
}

void WavWriter::write(std::span<const float> interleaved) {
  // Converts through a fixed stack buffer, so long inputs need no allocation. 4096 divides evenly
  // by one or two channels, so a block boundary never splits a frame and the frame count stays
  // exact.
  std::array<int16_t, 4096> block;
  for (size_t done = 0; done < interleaved.size();) {
    const size_t n = std::min(block.size(), interleaved.size() - done);
    for (size_t i = 0; i < n; ++i) {
      block[i] = int16_t(std::lrint(std::clamp(interleaved[done + i], -1.0f, 1.0f) * 32767.0f));
    }
    write(std::span<const int16_t>(block.data(), n));
    done += n;
  }
}

void WavWriter::write(std::span<const int16_t> interleaved) {
  if (!file_ || failed_ || interleaved.empty()) return;
  // WAV is little-endian, like every machine we build for.
  if (std::fwrite(interleaved.data(), sizeof(int16_t), interleaved.size(), file_.get()) != interleaved.size()) {
    failed_ = true;
    return;
  }
  // Callers should pass whole frames, because the division drops a leftover sample from the count.
  frames_ += int64_t(interleaved.size()) / channels_;
  if (frames_ - framesAtLastHeader_ >= kFlushEvery) updateHeader();
}

void WavWriter::updateHeader() {
  // The size fields have 32 bits. Capping at 0xFFFFFFFF - 36 keeps the sum with 36 in header()
  // from wrapping round.
  const int64_t bytes = std::min<int64_t>(frames_ * channels_ * 2, 0xFFFFFFFFll - 36);
  const auto h = header(sampleRate_, channels_, uint32_t(bytes));
  const long end = std::ftell(file_.get());
  std::fseek(file_.get(), 0, SEEK_SET);
  if (std::fwrite(h.data(), 1, h.size(), file_.get()) != h.size()) failed_ = true;
  // Returns to the old end, or the next samples would overwrite the start of the data.
  std::fseek(file_.get(), end, SEEK_SET);
  std::fflush(file_.get());
  framesAtLastHeader_ = frames_;
}

void WavWriter::close() {
  if (!file_) return;
  updateHeader();
  file_.reset();
}

bool WavWriter::save(const std::filesystem::path& file, int sampleRate, int channels,
                     std::span<const float> interleaved, std::string& error) {
  WavWriter w;
  if (!w.open(file, sampleRate, channels, error)) return false;
  w.write(interleaved);
  const bool ok = !w.failed();
  w.close();
  if (!ok) error = "cannot write " + file.string();
  return ok;
}

}  // namespace fw
