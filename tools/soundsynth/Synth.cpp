/*
 * Builds sounds by adding layers into a float buffer, then reshapes that buffer in place. The tone
 * and noise layers add to what is already there, so layers may overlap and their peaks can sum
 * past 1. The crackle layer is many short calls to the noise layer, all drawing from the caller's
 * generator, so changing one layer's draws changes later ones. Normalizing belongs after the steps
 * that alter level.
 */
#include "tools/soundsynth/Synth.h"

#include <algorithm>

namespace synth {

void Biquad::tune(float hz, float q) {
  // Keeps the cutoff below half the sample rate: at 44100 Hz, anything above 19845 Hz is treated
  // as 19845. The delay state is untouched, so retuning mid-sound continues from the previous
  // samples.
  const float w = 2.0f * std::numbers::pi_v<float> * std::clamp(hz, 10.0f, 0.45f * float(rate_)) / float(rate_);
  const float alpha = std::sin(w) / (2.0f * q), c = std::cos(w);
  const float a0 = 1 + alpha;
  switch (kind_) {
    case Kind::LowPass:
      b0_ = (1 - c) / 2;
      b1_ = 1 - c;
      b2_ = (1 - c) / 2;
      break;
    case Kind::HighPass:
      b0_ = (1 + c) / 2;
      b1_ = -(1 + c);
      b2_ = (1 + c) / 2;
      break;
    case Kind::BandPass:
      b0_ = alpha;
      b1_ = 0;
      b2_ = -alpha;
      break;
  }
  b0_ /= a0;
  b1_ /= a0;
  b2_ /= a0;
  a1_ = -2 * c / a0;
  a2_ = (1 - alpha) / a0;
}

float Biquad::process(float x) {
  const float y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
  x2_ = x1_;
  x1_ = x;
  y2_ = y1_;
  y1_ = y;
  return y;
}

void addTone(Sound& s, float start, float length, float f0, float f1, float glide, float gain, float attack,
             float tau) {
  double phase = 0;
  const size_t a = size_t(std::max(0.0f, start) * float(s.rate));
  const size_t b = std::min(s.frames(), size_t((start + length) * float(s.rate)));
  for (size_t i = a; i < b; ++i) {
    const float t = float(i - a) / float(s.rate);
    const float k = glide > 0 ? std::min(t / glide, 1.0f) : 1.0f;
    const float f = f0 * std::pow(f1 / f0, k);
    // Phase is accumulated rather than computed from t, so a changing frequency never makes the
    // wave jump. Halfway through a glide from 400 to 100 Hz, f is 200.
    phase += 2 * std::numbers::pi * f / s.rate;
    const float edge = std::min(1.0f, (start + length - float(i) / float(s.rate)) / 0.005f);  // no click at the cut
    const float v = gain * hit(t, attack, tau) * edge * float(std::sin(phase));
    for (int c = 0; c < s.channels; ++c) s.at(i, c) += v;
  }
}

void addNoiseHit(Sound& s, Noise& n, float start, float lowHz, float highHz, float gain, float attack, float tau,
                 int channel) {
  OnePole lp(highHz > 0 ? highHz : 1.0f, s.rate), hp(lowHz > 0 ? lowHz : 1.0f, s.rate);
  OnePole lp2 = lp;
  const size_t a = size_t(std::max(0.0f, start) * float(s.rate));
  // After 8 tau the envelope is down to about 0.0003, so the rest is skipped.
  const size_t b = std::min(s.frames(), a + size_t((attack + 8 * tau) * float(s.rate)));
  for (size_t i = a; i < b; ++i) {
    float v = n.white();
    if (highHz > 0) v = lp2.lowpass(lp.lowpass(v));
    if (lowHz > 0) v = hp.highpass(v);
    v *= gain * hit(float(i - a) / float(s.rate), attack, tau);
    for (int c = 0; c < s.channels; ++c) {
      if (channel < 0 || channel == c) s.at(i, c) += v;
    }
  }
}

void addCrackles(Sound& s, Noise& n, float start, float span, int count, float gain, float highPassHz, float popTau) {
  for (int k = 0; k < count; ++k) {
    // Squared spacing: dense at first, thinning out like a dying burst.
    const float u = n.uniform(0, 1);
    const float t = start + span * u * u;
    // Mono passes -1, meaning every channel, and draws no random number for the side.
    const int channel = s.channels == 2 ? (n.white() > 0 ? 0 : 1) : -1;
    addNoiseHit(s, n, t, highPassHz, 0, gain * n.uniform(0.3f, 1.0f), 0.0003f, popTau * n.uniform(0.5f, 1.5f), channel);
  }
}

void saturate(Sound& s, float drive) {
  // Dividing by tanh(drive) keeps an input of 1 at 1. With drive 2, 0.5 rises to about 0.79.
  const float norm = std::tanh(drive);
  for (float& v : s.samples) v = std::tanh(v * drive) / norm;
}

void normalize(Sound& s, float peak) {
  float m = 0;
  for (const float v : s.samples) m = std::max(m, std::fabs(v));
  if (m <= 0) return;
  for (float& v : s.samples) v *= peak / m;
}

void removeDc(Sound& s) {
  for (int c = 0; c < s.channels; ++c) {
    // The filter remembers past samples, so each channel needs its own.
    OnePole hp(20, s.rate);
    for (size_t i = 0; i < s.frames(); ++i) s.at(i, c) = hp.highpass(s.at(i, c));
  }
}

void makeLoop(Sound& s, float crossfade) {
  const size_t n = std::min(s.frames() / 2, size_t(crossfade * float(s.rate)));
  const size_t keep = s.frames() - n;
  for (size_t i = 0; i < n; ++i) {
    const float w = float(i) / float(n);
    // Frame 0 becomes the old frame `keep`, which originally followed the last frame kept, so the
    // wrap is continuous.
    for (int c = 0; c < s.channels; ++c) s.at(i, c) = s.at(i, c) * w + s.at(keep + i, c) * (1 - w);
  }
  s.samples.resize(keep * size_t(s.channels));
}

}  // namespace synth
