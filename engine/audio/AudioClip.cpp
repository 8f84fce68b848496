/*
 * Turns WAV and Ogg Vorbis bytes into interleaved float samples and shares the resulting clips
 * across the process. load picks the decoder by extension, but first looks in a mutex-guarded
 * cache keyed by path and checked against the file's write time. Both decoders finish in the
 * constructor, which checks the clip's shape. Decoding failures travel as a null clip plus an
 * error text, to which load adds the file name.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/core/AssetLoaders.h"

// Debian ships stb_vorbis as a header plus a shared library.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace fw {

namespace {

// Assembled byte by byte because WAV numbers are little-endian and may sit at any address; this
// works whatever the host's byte order or alignment rules.
uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// Only a wrapper: fromWav replaces this tag with the one in the sub-format before it decides
// whether the samples can be read.
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Groups the decoder's codes into reasons a content author can act on. The default also covers "no
// error", which fromOgg can pass in when a stream opens but yields no samples.
const char* vorbisErrorText(int code) {
  switch (code) {
    case VORBIS_need_more_data:
    case VORBIS_unexpected_eof: return "the file ends too early";
    case VORBIS_invalid_setup:
    case VORBIS_invalid_stream: return "the Vorbis stream is damaged";
    case VORBIS_missing_capture_pattern:
    case VORBIS_invalid_first_page: return "not an Ogg file";
    case VORBIS_invalid_stream_structure_version:
    case VORBIS_continued_packet_flag_invalid:
    case VORBIS_incorrect_stream_serial_number:
    case VORBIS_bad_packet_type: return "the Ogg pages are damaged";
    case VORBIS_ogg_skeleton_not_supported: return "Ogg skeleton streams are not supported";
    case VORBIS_outofmem: return "out of memory";
    default: return "not an Ogg Vorbis stream";
  }
}

// Lets unique_ptr close the decoder on every way out of fromOgg.
struct VorbisCloser {
  void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

}  // namespace

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
  // Must come before the modulo and division below, which would otherwise divide by zero for a
  // clip with no channels. An empty sample list passes all three checks and gives zero frames.
  if (channels_ != 1 && channels_ != 2) throw std::invalid_argument("a clip has one or two channels");
  if (sampleRate_ <= 0) throw std::invalid_argument("a clip's sample rate must be positive");
  if (samples_.size() % size_t(channels_) != 0) throw std::invalid_argument("a clip's samples must hold whole frames");
  frames_ = int64_t(samples_.size() / size_t(channels_));
}

float AudioClip::peak() const {
  float p = 0;
  for (const float s : samples_) p = std::max(p, std::fabs(s));
  return p;
}

// Walks the chunks until the samples are found, then converts them to floats. The format chunk has
// to come before the data chunk, because the walk stops at the latter.
std::shared_ptr<const AudioClip> AudioClip::fromWav(std::span<const uint8_t> bytes, std::string name,
                                                    std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = why;
    return std::shared_ptr<const AudioClip>();
  };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return fail("not a WAV file (no RIFF/WAVE header)");

  uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  uint32_t rate = 0;
  bool haveFormat = false;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;
  size_t pos = 12;
  // A whole eight-byte chunk header must remain, which also keeps the subtraction for `available`
  // from wrapping below zero.
  while (pos + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + pos;
    const size_t size = readU32(chunk + 4);
    const size_t available = bytes.size() - pos - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Unlike the samples, a cut-off format chunk is refused, since the fields below are read
      // from its first 16 bytes.
      if (size < 16 || size > available) return fail("the format chunk is damaged");
      format = readU16(chunk + 8);
      channels = readU16(chunk + 10);
      rate = readU32(chunk + 12);
      blockAlign = readU16(chunk + 20);
      bits = readU16(chunk + 22);
      if (format == kFormatExtensible) {
        if (size < 40) return fail("the extensible format chunk is too short");
        format = readU16(chunk + 8 + 24);  // the sub-format GUID starts with the plain format tag
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      // Writers that stopped early leave a size that runs past the end: take what is there.
      data = chunk + 8;
      dataSize = std::min(size, available);
      break;
    }
    // Chunks are padded to an even size that the size field leaves out: a 5-byte chunk advances 8
    // + 5 + 1 = 14 bytes.
    pos += 8 + size + (size & 1);
  }
  if (!haveFormat) return fail("no format chunk before the samples");
  if (!data) return fail("no data chunk");
  if (channels != 1 && channels != 2) return fail(std::to_string(channels) + " channels (only mono and stereo clips)");
  // The upper limit also keeps the later conversion to int in range.
  if (rate == 0 || rate > 384000) return fail("sample rate " + std::to_string(rate) + " is not usable");
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  const bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt)
    return fail("unsupported sample format (tag " + std::to_string(format) + ", " + std::to_string(bits) +
                " bits); use PCM 8/16/24/32 bit or 32-bit float");
  const size_t bytesPerSample = bits / 8;
  // For 16-bit stereo this must be 2 * 2 = 4. Passing the check also means blockAlign is not zero
  // when it divides below.
  if (blockAlign != bytesPerSample * channels) return fail("the block alignment does not match the format");

  // Rounds down, so a partial frame at the end is dropped: 10 bytes of 4-byte frames give 2
  // frames.
  const size_t frames = dataSize / blockAlign;
  std::vector<float> samples(frames * channels);
  const uint8_t* p = data;
  for (float& s : samples) {
    switch (bits) {
      // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 about 0.992.
      case 8: s = (float(p[0]) - 128.0f) / 128.0f; break;
      case 16: s = float(int16_t(readU16(p))) / 32768.0f; break;
      case 24:
        // The three bytes go into the top of the word so that shifting back down extends the sign:
        // bytes 00 00 80 become -8388608, which is -1.0.
        s = float(int32_t(uint32_t(p[0]) << 8 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 24) >> 8) / 8388608.0f;
        break;
      default:
        if (flt) {
          const uint32_t u = readU32(p);
          std::memcpy(&s, &u, 4);
          // Float files can hold anything, so NaN and infinities become silence and the rest is
          // clamped to the range clips promise.
          s = std::isfinite(s) ? std::clamp(s, -1.0f, 1.0f) : 0.0f;
        } else {
          // Divides as double because a float cannot hold all 32 bits; rounding happens once, at
          // the end.
          s = float(double(int32_t(readU32(p))) / 2147483648.0);
        }
    }
    p += bytesPerSample;
  }
  return std::make_shared<const AudioClip>(std::move(name), int(rate), int(channels), std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::fromOgg(std::span<const uint8_t> bytes, std::string name,
                                                    std::string& error) {
  // The decoder takes the length as an int.
  if (bytes.size() > size_t(INT32_MAX)) {
    error = "the file is too large";
    return nullptr;
  }
  int code = 0;
  std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
      stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &code, nullptr));
  if (!vorbis) {
    error = vorbisErrorText(code);
    return nullptr;
  }
  const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
  if (info.channels != 1 && info.channels != 2) {
    error = std::to_string(info.channels) + " channels (only mono and stereo clips)";
    return nullptr;
  }
  std::vector<float> samples;
  // Only sizes the reservation; the loop below decides how many samples the clip really gets.
  const unsigned expected = stb_vorbis_stream_length_in_samples(vorbis.get());
  samples.reserve(size_t(expected) * size_t(info.channels));
  std::vector<float> block(4096 * size_t(info.channels));
  for (;;) {
    // The size passed in counts floats, but the result counts frames per channel: 1000 from a
    // stereo stream means 2000 floats to copy.
    const int got =
        stb_vorbis_get_samples_float_interleaved(vorbis.get(), info.channels, block.data(), int(block.size()));
    if (got <= 0) break;
    samples.insert(samples.end(), block.begin(), block.begin() + got * info.channels);
  }
  if (samples.empty()) {
    error = vorbisErrorText(stb_vorbis_get_error(vorbis.get()));
    return nullptr;
  }
  // Lossy decoding can overshoot full scale slightly.
  for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
  return std::make_shared<const AudioClip>(std::move(name), int(info.sample_rate), info.channels, std::move(samples));
}

std::shared_ptr<const AudioClip> AudioClip::load(const std::filesystem::path& file, std::string& error) {
  std::string ext = file.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  if (ext != ".wav" && ext != ".ogg") {
    error = "unsupported audio file type \"" + ext + "\" (use .wav or .ogg)";
    return nullptr;
  }
  std::error_code ec;
  // Different spellings of one path share a cache entry this way.
  const auto canonical = std::filesystem::weakly_canonical(file, ec);
  const auto stamp = std::filesystem::last_write_time(file, ec);
  if (ec) {
    error = "cannot read " + file.string() + ": " + ec.message();
    return nullptr;
  }

  // Worlds side by side (peers in one process) share decoded clips.
  struct Entry {
    std::filesystem::file_time_type stamp;
    // Weak, so the cache never keeps a clip alive; once its last user lets go, the next load
    // decodes it again.
    std::weak_ptr<const AudioClip> clip;
  };
  static std::mutex mutex;
  static std::map<std::filesystem::path, Entry> cache;
  {
    // Held only for the lookup, so a slow decode does not block other loads. Two threads may
    // therefore decode the same file at once; each gets a working clip and the later one stays in
    // the cache.
    const std::lock_guard lock(mutex);
    if (auto it = cache.find(canonical); it != cache.end() && it->second.stamp == stamp) {
      if (auto clip = it->second.clip.lock()) return clip;
    }
  }

  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot open " + file.string();
    return nullptr;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string name = file.filename().string();
  auto clip = ext == ".wav" ? fromWav(bytes, name, error) : fromOgg(bytes, name, error);
  if (!clip) {
    error = file.filename().string() + ": " + error;
    return nullptr;
  }
  const std::lock_guard lock(mutex);
  // Clears out entries whose clips are gone, so the map does not grow with every file ever loaded.
  std::erase_if(cache, [](const auto& e) { return e.second.clip.expired(); });
  cache[canonical] = Entry{stamp, clip};
  return clip;
}

// The variable exists only so that the registration runs during static initialisation.
[[maybe_unused]] static const bool registeredLoader = AssetLoaders::add<AudioClip>(
    "audio clip", [](const std::filesystem::path& file, std::string& error) { return AudioClip::load(file, error); });

}  // namespace fw
