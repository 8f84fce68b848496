/*
 * The building blocks of our synthesised sounds: a seeded noise source,
 * envelopes, filters, oscillators with pitch sweeps and a few finishing
 * steps. A sound is a buffer of float samples at one rate; recipes
 * (Recipes.cpp) add layers into it.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace synth {

using Buffer = std::vector<float>;

// Deterministic noise: the same seed makes the same sound on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  float white() {  // [-1, 1]
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return float(double(state_ >> 11) / double(1ull << 53)) * 2.0f - 1.0f;
  }
  float uniform(float a, float b) { return a + (b - a) * (white() * 0.5f + 0.5f); }

 private:
  uint64_t state_;
};

// Simple filters, one sample at a time.
class OnePole {
 public:
  OnePole(float cutoffHz, int rate) { set(cutoffHz, rate); }
  void set(float cutoffHz, int rate) {
    a_ = 1.0f - std::exp(-2.0f * std::numbers::pi_v<float> * cutoffHz / float(rate));
  }
  float lowpass(float x) { return y_ += a_ * (x - y_); }
  float highpass(float x) { return x - lowpass(x); }

 private:
  float a_ = 1, y_ = 0;
};

// Biquad band-pass (constant peak gain) and low-pass, retunable per sample.
class Biquad {
 public:
  enum class Kind { LowPass, BandPass, HighPass };
  Biquad(Kind kind, float hz, float q, int rate) : kind_(kind), rate_(rate) { tune(hz, q); }
  void tune(float hz, float q);
  float process(float x);

 private:
  Kind kind_;
  int rate_;
  float b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
  float x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

inline float expDecay(float t, float tau) { return t < 0 ? 0.0f : std::exp(-t / tau); }
// Rises linearly over `attack`, then decays with `tau`.
inline float hit(float t, float attack, float tau) {
  if (t < 0) return 0;
  return t < attack ? t / attack : std::exp(-(t - attack) / tau);
}
// 0 -> 1 over `in`, holds, 1 -> 0 over the last `out` seconds of `length`.
inline float fadeInOut(float t, float in, float out, float length) {
  if (t < 0 || t > length) return 0;
  float g = 1;
  if (t < in) g = t / in;
  if (t > length - out) g = std::min(g, (length - t) / out);
  return g;
}

struct Sound {
  int rate = 44100;
  int channels = 1;
  Buffer samples;  // interleaved when stereo

  Sound(float seconds, int rate_ = 44100, int channels_ = 1)
      : rate(rate_), channels(channels_), samples(size_t(seconds * float(rate_)) * size_t(channels_), 0.0f) {}
  size_t frames() const { return samples.size() / size_t(channels); }
  float seconds() const { return float(frames()) / float(rate); }
  float& at(size_t frame, int channel = 0) { return samples[frame * size_t(channels) + size_t(channel)]; }
};

// Layers, added into every channel of `s` starting at `start` seconds.
// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds.
void addTone(Sound& s, float start, float length, float f0, float f1, float glide, float gain, float attack, float tau);
// Filtered noise with a hit envelope; lowHz/highHz <= 0 leave that side open.
void addNoiseHit(Sound& s, Noise& n, float start, float lowHz, float highHz, float gain, float attack, float tau,
                 int channel = -1);
// Tiny pops (crackles) scattered over [start, start + span), thinning out.
void addCrackles(Sound& s, Noise& n, float start, float span, int count, float gain, float highPassHz, float popTau);

// Finishing steps.
void saturate(Sound& s, float drive);
void normalize(Sound& s, float peak);
// Blends the end into the start so the sound loops without a click.
void makeLoop(Sound& s, float crossfade);
void removeDc(Sound& s);

}  // namespace synth
