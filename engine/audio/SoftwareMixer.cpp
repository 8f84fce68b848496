#include "engine/audio/SoftwareMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/AudioClip.h"

namespace fw {

namespace {

void balance(const VoiceMix& m, float master, float& left, float& right) {
  const float g = m.gain * master;
  // Only the far side is turned down: a pan of 0.5 gives left half the gain and right all of it,
  // and -1 silences the right.
  const float pan = std::clamp(m.direction.x, -1.0f, 1.0f);
  left = g * (1.0f - std::max(pan, 0.0f));
  right = g * (1.0f + std::min(pan, 0.0f));
}

}  // namespace

SoftwareMixer::SoftwareMixer(int outputRate) : outputRate_(outputRate), limiter_(outputRate) {
  voices_.reserve(256);
  free_.reserve(256);
}

SoftwareMixer::Voice* SoftwareMixer::find(VoiceId id) {
  const uint32_t index = uint32_t(id & 0xFFFFFFFFu);
  if (index == 0 || index > voices_.size()) return nullptr;
  // The index in an id counts from one. Ids stop matching as soon as the voice is released, and
  // the generation keeps them from matching the slot's next user.
  Voice& v = voices_[index - 1];
  return v.active && v.generation == uint32_t(id >> 32) ? &v : nullptr;
}

const SoftwareMixer::Voice* SoftwareMixer::find(VoiceId id) const { return const_cast<SoftwareMixer*>(this)->find(id); }

VoiceId SoftwareMixer::start(std::shared_ptr<const AudioClip> clip, const VoiceMix& mix, double offset) {
  if (!clip || clip->frames() == 0) return 0;
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (voices_.size() >= size_t(kMaxVoices)) return 0;
    voices_.emplace_back();
    index = uint32_t(voices_.size() - 1);
  }
  // Taken only after the array has grown, since growing may move the voices and leave an earlier
  // reference dangling.
  Voice& v = voices_[index];
  // A bare pointer for the inner loops; the clip held in the same voice keeps the samples alive,
  // and release clears both together.
  v.samples = clip->samples().data();
  v.frames = clip->frames();
  v.channels = clip->channels();
  // A 44100 Hz clip at 48000 Hz output moves 0.91875 clip frames per output frame.
  v.rateRatio = double(clip->sampleRate()) / outputRate_;
  v.cursor = std::clamp(offset, 0.0, clip->length()) * clip->sampleRate();
  v.clip = std::move(clip);
  v.mix = mix;
  v.fresh = true;
  v.active = true;
  v.generation += 1;
  ++active_;
  // An offset at the very end starts a looping voice from the beginning. Any other voice stays at
  // the end and is released by the next mix or skip without sounding.
  if (v.cursor >= double(v.frames)) {
    if (v.mix.loop) v.cursor = 0;
  }
  return VoiceId(v.generation) << 32 | (index + 1);
}

void SoftwareMixer::update(VoiceId voice, const VoiceMix& mix) {
  if (Voice* v = find(voice)) v->mix = mix;
}

void SoftwareMixer::release(uint32_t index) {
  Voice& v = voices_[index];
  v.active = false;
  v.clip.reset();
  v.samples = nullptr;
  --active_;
  free_.push_back(index);
}

void SoftwareMixer::stop(VoiceId voice) {
  if (find(voice)) release(uint32_t(voice & 0xFFFFFFFFu) - 1);
}

bool SoftwareMixer::playing(VoiceId voice) const { return find(voice) != nullptr; }

double SoftwareMixer::time(VoiceId voice) const {
  const Voice* v = find(voice);
  return v ? v->cursor / v->clip->sampleRate() : 0.0;
}

void SoftwareMixer::seek(VoiceId voice, double seconds) {
  if (Voice* v = find(voice)) {
    v->cursor = std::clamp(seconds, 0.0, v->clip->length()) * v->clip->sampleRate();
  }
}

void SoftwareMixer::mixVoice(Voice& v, float* out, int frames) const {
  float targetL, targetR;
  balance(v.mix, masterGain_, targetL, targetR);
  // A new voice begins at its full gains; gliding up from zero would soften its attack.
  if (v.fresh) {
    v.left = targetL;
    v.right = targetR;
    v.fresh = false;
  }
  float gl = v.left, gr = v.right;
  const float dl = (targetL - gl) / float(frames), dr = (targetR - gr) / float(frames);
  const float* s = v.samples;
  const int64_t n = v.frames;
  const double step = v.rateRatio * double(std::clamp(v.mix.pitch, 0.01f, 4.0f));
  double pos = v.cursor;
  int i = 0;
  while (i < frames) {
    if (pos >= double(n)) {
      if (!v.mix.loop) {
        // This method cannot touch the free list, so it only clears the flag and mix does the
        // release.
        v.active = false;
        break;
      }
      // The remainder is kept so that loops stay in time: with 10 frames, 10.5 continues at 0.5.
      pos = std::fmod(pos, double(n));
    }
    // Stretch where the next sample is inside the clip: no checks per sample.
    int span = 0;
    if (pos < double(n - 1)) {
      // With 10 frames, position 5 and step 1.5 this is ceil(4 / 1.5) - 1 = 2, covering 5 and 6.5.
      // Position 8 would still have a neighbour, but it goes to the careful path below, a margin
      // against rounding in the repeated additions.
      span = int(std::min<double>(frames - i, std::ceil((double(n - 1) - pos) / step) - 1.0));
    }
    if (span > 0) {
      float* o = out + 2 * i;
      if (v.channels == 1) {
        for (int k = 0; k < span; ++k) {
          const int64_t idx = int64_t(pos);
          const float f = float(pos - double(idx));
          const float a = s[idx], b = s[idx + 1];
          const float x = a + (b - a) * f;
          o[2 * k] += x * gl;
          o[2 * k + 1] += x * gr;
          gl += dl;
          gr += dr;
          pos += step;
        }
      } else {
        for (int k = 0; k < span; ++k) {
          const int64_t idx = int64_t(pos);
          const float f = float(pos - double(idx));
          const float* a = s + 2 * idx;
          o[2 * k] += (a[0] + (a[2] - a[0]) * f) * gl;
          o[2 * k + 1] += (a[1] + (a[3] - a[1]) * f) * gr;
          gl += dl;
          gr += dr;
          pos += step;
        }
      }
      i += span;
      continue;
    }
    // Near the end: the next sample is the clip's start when looping, else silence.
    const int64_t idx = std::min<int64_t>(int64_t(pos), n - 1);
    // In a looping clip of 10 frames, position 9.25 blends three quarters of frame 9 with a
    // quarter of frame 0, which hides the seam. Without looping it fades towards zero.
    const int64_t next = idx + 1 < n ? idx + 1 : (v.mix.loop ? 0 : -1);
    const float f = float(pos - double(idx));
    for (int c = 0; c < 2; ++c) {
      const int ch = v.channels == 1 ? 0 : c;
      const float a = s[idx * v.channels + ch];
      const float b = next >= 0 ? s[next * v.channels + ch] : 0.0f;
      out[2 * i + c] += (a + (b - a) * f) * (c == 0 ? gl : gr);
    }
    gl += dl;
    gr += dr;
    pos += step;
    ++i;
  }
  v.cursor = pos;
  // Stores the exact targets, dropping the rounding gathered over the block.
  v.left = targetL;
  v.right = targetR;
}

void SoftwareMixer::mix(float* out, int frames) {
  std::memset(out, 0, sizeof(float) * 2 * size_t(frames));
  if (frames <= 0) return;
  for (uint32_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    mixVoice(v, out, frames);
    if (!v.active) {
      v.active = true;  // release() counts it out
      release(i);
    }
  }
  limiter_.process(out, frames);
}

void SoftwareMixer::skip(int frames) {
  limiter_.reset();
  for (uint32_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.active) continue;
    v.fresh = false;
    balance(v.mix, masterGain_, v.left, v.right);
    v.cursor += v.rateRatio * double(std::clamp(v.mix.pitch, 0.01f, 4.0f)) * frames;
    if (v.cursor >= double(v.frames)) {
      if (v.mix.loop) {
        v.cursor = std::fmod(v.cursor, double(v.frames));
      } else {
        release(i);
      }
    }
  }
}

}  // namespace fw
