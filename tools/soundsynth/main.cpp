// soundsynth: makes the game's sounds, and measures sound files.
//
//   soundsynth make DIR [NAME...]   writes every recipe (or the named ones) into DIR
//   soundsynth list                 the files it makes
//   soundsynth stats FILE...        length, channels, rate, peak, RMS and a
//                                   loudness timeline of WAV or Ogg files

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/WavWriter.h"
#include "tools/soundsynth/OggVorbisWriter.h"
#include "tools/soundsynth/Recipes.h"

namespace {

// Returns 2, so a bad command line can be told apart from a run in which some files failed, which
// returns 1.
int usage() {
  std::fprintf(stderr, "usage: soundsynth make DIR [NAME...] | soundsynth list | soundsynth stats FILE...\n");
  return 2;
}

// Renders the chosen recipes one by one and carries on after a failed write, so one bad file
// doesn't stop the rest. An empty `only` selects every recipe; otherwise a name must equal the
// recipe's file name in full, extension included.
int make(const std::filesystem::path& dir, const std::vector<std::string>& only) {
  std::filesystem::create_directories(dir);
  int failures = 0;
  for (const synth::Recipe& r : synth::recipes()) {
    if (!only.empty() && std::find(only.begin(), only.end(), r.file) == only.end()) continue;
    synth::Sound s = r.make();
    const bool lossy = std::filesystem::path(r.file).extension() == ".ogg";
    // Lossy coding overshoots peaks a little: leave room so nothing clips.
    if (lossy) {
      float peak = 0;
      for (const float v : s.samples) peak = std::max(peak, std::fabs(v));
      // Scales down only. A sound already peaking at 0.5 keeps its level, because normalizing it
      // would make it louder.
      if (peak > 0.8f) synth::normalize(s, 0.8f);
    }
    std::string error;
    const auto path = dir / r.file;
    const bool ogg = path.extension() == ".ogg";
    // A missing encoder is reported but not counted as a failure, so the WAV recipes are still
    // written and the exit code can still be 0.
    if (ogg && !synth::canWriteOgg()) {
      std::fprintf(stderr, "soundsynth: skipped %s: %s\n", r.file.c_str(),
                   "this build has no Vorbis encoder (install libvorbis-dev and configure again)");
      continue;
    }
    const bool ok = ogg ? synth::writeOgg(path, s.rate, s.channels, s.samples, 0.3f, error)
                        : fw::WavWriter::save(path, s.rate, s.channels, s.samples, error);
    if (!ok) {
      std::fprintf(stderr, "soundsynth: %s: %s\n", r.file.c_str(), error.c_str());
      ++failures;
      continue;
    }
    std::printf("%-28s %5.2f s  %d ch  %6ju bytes\n", r.file.c_str(), s.seconds(), s.channels,
                uintmax_t(std::filesystem::file_size(path)));
  }
  return failures ? 1 : 0;
}

// Prints a summary line and a timeline for each file that loads. Files that don't load are
// reported and counted, and the rest are still measured.
int stats(const std::vector<std::string>& files) {
  int failures = 0;
  for (const auto& f : files) {
    std::string error;
    const auto clip = fw::AudioClip::load(f, error);
    if (!clip) {
      std::fprintf(stderr, "soundsynth: %s\n", error.c_str());
      ++failures;
      continue;
    }
    double sum = 0;
    for (const float v : clip->samples()) sum += double(v) * v;
    // An empty clip gets 0 here, which avoids dividing by zero. The 1e-9 floors below then keep
    // the logarithm finite, so silence prints as -180 dBFS.
    const double rms = clip->samples().empty() ? 0 : std::sqrt(sum / double(clip->samples().size()));
    std::printf("%s: %.3f s, %d ch, %d Hz, peak %.3f (%.1f dBFS), RMS %.4f (%.1f dBFS)\n", f.c_str(), clip->length(),
                clip->channels(), clip->sampleRate(), clip->peak(), 20 * std::log10(std::max(clip->peak(), 1e-9f)), rms,
                20 * std::log10(std::max(rms, 1e-9)));
    // Loudness over time, one row per window: where the sound is.
    const double window = clip->length() > 20 ? 1.0 : clip->length() > 4 ? 0.25 : 0.05;
    for (double t = 0; t < clip->length(); t += window) {
      const int64_t a = int64_t(t * clip->sampleRate());
      // The last window usually runs past the end of the clip, so its end is capped at the frame
      // count.
      const int64_t b = std::min<int64_t>(clip->frames(), int64_t((t + window) * clip->sampleRate()));
      float peak = 0;
      for (int64_t i = a; i < b; ++i) {
        for (int c = 0; c < clip->channels(); ++c) peak = std::max(peak, std::fabs(clip->sample(i, c)));
      }
      const double db = 20 * std::log10(std::max(peak, 1e-6f));
      // One mark per 2 dB above -60: a peak of 0 dB draws 30 marks and -20 dB draws 20. Quieter
      // windows must be held at 0, since a negative count would turn into a huge string length.
      const int bar = std::max(0, int((db + 60) / 2));
      std::printf("  %7.2f s %6.1f dB %s\n", t, db, std::string(size_t(bar), '#').c_str());
    }
  }
  return failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage();
  // With no names after DIR the second list is empty, which make() takes as every recipe. Without
  // DIR the call falls through to the usage text.
  if (args[0] == "make" && args.size() >= 2) return make(args[1], {args.begin() + 2, args.end()});
  if (args[0] == "list") {
    for (const auto& r : synth::recipes()) std::printf("%s\n", r.file.c_str());
    return 0;
  }
  if (args[0] == "stats" && args.size() >= 2) return stats({args.begin() + 1, args.end()});
  return usage();
}
