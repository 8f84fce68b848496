#include "tools/soundsynth/Recipes.h"

#include <algorithm>

namespace synth {

namespace {

// A firecracker: a sharp crack, a noisy body, a low thump and a short echo.
Sound bang(uint64_t seed, float size) {
  Noise n(seed);
  // Larger sizes last longer and decay more slowly: size 0.75 gives 0.975 s, size 1.3 gives 1.25
  // s.
  Sound s(0.6f + 0.5f * size);
  addNoiseHit(s, n, 0, 300, 9000, 1.0f, 0.0005f, 0.006f + 0.004f * size);
  addNoiseHit(s, n, 0, 0, 900 + n.uniform(-200, 300), 0.9f, 0.001f, 0.03f + 0.04f * size);
  addTone(s, 0, 0.4f, 90 + n.uniform(0, 30), 38, 0.15f, 0.9f * size, 0.002f, 0.07f);
  addNoiseHit(s, n, 0.02f, 0, 1800, 0.12f, 0.02f, 0.12f + 0.15f * size);
  addNoiseHit(s, n, 0.11f + n.uniform(0, 0.05f), 0, 1400, 0.08f, 0.005f, 0.08f);  // echo off a wall
  // The order matters: saturating a lopsided wave can shift its average, so the offset is removed
  // afterwards, and normalize comes last because both steps change the level.
  saturate(s, 2.5f);
  removeDc(s);
  normalize(s, 0.95f);
  return s;
}

// A shell's low boom: the thud of the bursting charge, a falling sub tone
// and a rumble that rolls on for a second. Crackles come after it.
void addBoom(Sound& s, Noise& n, float gain) {
  addTone(s, 0, 1.4f, 64 + n.uniform(-6, 6), 30, 0.5f, gain, 0.004f, 0.32f);
  addNoiseHit(s, n, 0, 0, 220, 1.1f * gain, 0.006f, 0.45f);
  addNoiseHit(s, n, 0, 0, 1200, 0.35f * gain, 0.001f, 0.05f);  // the thud's edge
}

Sound crackle(uint64_t seed, int count, float span) {
  Noise n(seed);
  // The extra 0.2 s leaves room for the last crackles to die away; a span of 1.4 makes a 1.6 s
  // sound.
  Sound s(span + 0.2f);
  addCrackles(s, n, 0, span, count, 0.9f, 1500, 0.0025f);
  addNoiseHit(s, n, 0, 2000, 0, 0.05f, 0.05f, span * 0.4f);
  removeDc(s);
  normalize(s, 0.9f);
  return s;
}

// Both surfaces share the buffer, the cleanup and the final level; only the layers differ. The
// random offsets in pitch, time or gain make each seed a slightly different step.
Sound footstep(uint64_t seed, bool stone) {
  Noise n(seed);
  Sound s(0.25f, 22050);
  if (stone) {
    addNoiseHit(s, n, 0, 2500, 0, 0.6f, 0.0005f, 0.004f);  // heel click
    addTone(s, 0, 0.08f, 180 + n.uniform(-20, 20), 140, 0.05f, 0.4f, 0.001f, 0.02f);
    addNoiseHit(s, n, 0.002f, 500, 1600, 0.5f, 0.001f, 0.025f);
    addNoiseHit(s, n, 0.06f + n.uniform(0, 0.02f), 2000, 0, 0.2f, 0.0005f, 0.003f);  // toe
  } else {
    addTone(s, 0, 0.1f, 90, 70, 0.05f, 0.35f, 0.004f, 0.03f);
    for (int k = 0; k < 6; ++k) {  // blades rustling
      addNoiseHit(s, n, n.uniform(0, 0.09f), 1200, 4500, 0.5f * n.uniform(0.5f, 1), 0.004f, 0.02f);
    }
  }
  removeDc(s);
  normalize(s, 0.7f);
  return s;
}

// A shot: the crack, the blast and the room's answer.
Sound shot(uint64_t seed, float weight) {
  Noise n(seed);
  // Weight sets length and depth together: 0.2 gives 0.53 s with the blast's limit at 2320 and the
  // tone from 132, while 1.0 gives 0.85 s, 1600 and 100.
  Sound s(0.45f + 0.4f * weight);
  addNoiseHit(s, n, 0, 1000, 0, 1.0f, 0.0003f, 0.004f);
  addNoiseHit(s, n, 0, 0, 2500 - 900 * weight, 1.0f, 0.001f, 0.04f + 0.04f * weight);
  addTone(s, 0, 0.3f, 140 - 40 * weight, 50, 0.12f, 0.8f, 0.001f, 0.05f + 0.03f * weight);
  addNoiseHit(s, n, 0.01f, 0, 900, 0.2f, 0.03f, 0.15f + 0.1f * weight);
  saturate(s, 3.0f);
  removeDc(s);
  normalize(s, 0.95f);
  return s;
}

// Adds a noise tick and a quieter steady ring at the same moment t. The sound is taken by value
// and returned, so callers must assign the result back or the click is lost; n is a reference, so
// successive clicks get different noise.
Sound mechanicalClick(Sound s, Noise& n, float t, float ring, float gain) {
  addNoiseHit(s, n, t, 1500, 0, gain, 0.0003f, 0.003f);
  addTone(s, t, 0.06f, ring, ring, 0, gain * 0.3f, 0.0005f, 0.012f);
  return s;
}

std::vector<Recipe> makeRecipes() {
  std::vector<Recipe> r;
  for (int i = 1; i <= 4; ++i) {
    r.push_back({"firecracker_bang_" + std::to_string(i) + ".ogg",
                 [i] { return bang(100 + uint64_t(i), 0.6f + 0.15f * float(i)); }});
  }
  r.push_back({"crackle_burst_1.ogg", [] { return crackle(201, 90, 1.4f); }});
  r.push_back({"crackle_burst_2.ogg", [] { return crackle(202, 140, 2.0f); }});
  r.push_back({"sparkle_burst.ogg", [] {
                 Noise n(203);
                 Sound s(2.5f);
                 addBoom(s, n, 0.9f);
                 addCrackles(s, n, 0.3f, 2.0f, 320, 0.5f, 5000, 0.0008f);
                 Biquad bp(Biquad::Kind::BandPass, 6500, 1.5f, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {  // the sizzle under the sparks
                   const float t = float(i) / float(s.rate);
                   s.at(i) += 0.25f * bp.process(n.white()) * fadeInOut(t - 0.3f, 0.05f, 1.2f, 2.1f);
                 }
                 normalize(s, 0.85f);
                 return s;
               }});
  r.push_back({"rocket_whistle.ogg", [] {
                 Noise n(301);
                 Sound s(1.8f);
                 double phase = 0;
                 Biquad bp(Biquad::Kind::BandPass, 1000, 8, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const float t = float(i) / float(s.rate);
                   const float f =
                       900 * std::pow(2800.0f / 900, std::min(t / 1.5f, 1.0f)) * (1 + 0.01f * std::sin(38 * t));
                   phase += 2 * std::numbers::pi * f / s.rate;
                   bp.tune(f, 8);
                   const float env = fadeInOut(t, 0.06f, 0.35f, 1.8f);
                   s.at(i) = env * (0.55f * float(std::sin(phase)) + 0.6f * bp.process(n.white()));
                 }
                 normalize(s, 0.8f);
                 return s;
               }});
  r.push_back({"rocket_whoosh.ogg", [] {
                 Noise n(302);
                 Sound s(1.3f);
                 Biquad bp(Biquad::Kind::BandPass, 400, 1.2f, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const float t = float(i) / float(s.rate);
                   bp.tune(400 + 1800 * std::min(t / 0.9f, 1.0f), 1.2f);
                   const float env = t < 0.5f ? t / 0.5f : std::exp(-(t - 0.5f) / 0.25f);
                   s.at(i) = env * bp.process(n.white());
                 }
                 normalize(s, 0.8f);
                 return s;
               }});
  r.push_back({"rocket_burst.ogg", [] {
                 Noise n(303);
                 Sound s = bang(303, 1.3f);
                 Sound tail(2.8f);
                 for (size_t i = 0; i < s.frames() && i < tail.frames(); ++i) tail.at(i) = 0.6f * s.at(i);
                 addBoom(tail, n, 1.0f);
                 addNoiseHit(tail, n, 0.05f, 0, 700, 0.25f, 0.05f, 0.5f);
                 addCrackles(tail, n, 0.45f, 1.8f, 70, 0.35f, 1500, 0.002f);
                 removeDc(tail);
                 normalize(tail, 0.95f);
                 return tail;
               }});
  r.push_back({"fuse_hiss.ogg", [] {
                 Noise n(401);
                 Sound s(2.3f);
                 Biquad bp(Biquad::Kind::BandPass, 4200, 0.9f, s.rate);
                 OnePole flicker(8, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const float wobble = 0.7f + 0.3f * flicker.lowpass(n.white() * 4);
                   s.at(i) = wobble * bp.process(n.white());
                 }
                 addCrackles(s, n, 0, 2.3f, 40, 0.5f, 3000, 0.0015f);  // spits of burning powder
                 makeLoop(s, 0.3f);
                 normalize(s, 0.6f);
                 return s;
               }});
  r.push_back({"lighter_click.wav", [] {
                 Noise n(402);
                 Sound s(0.15f, 22050);
                 s = mechanicalClick(s, n, 0.0f, 3200, 0.8f);
                 s = mechanicalClick(s, n, 0.035f, 4100, 0.5f);
                 normalize(s, 0.7f);
                 return s;
               }});
  r.push_back({"lighter_flame.ogg", [] {
                 // A steady roar that loops: no fade in or out (the source loops it
                 // while the flame burns), a slow flutter, the end blended into the start.
                 Noise n(403);
                 Sound s(2.3f);
                 OnePole lp(1200, s.rate), hp(150, s.rate), flutter(3, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const float wobble = 0.85f + 0.15f * flutter.lowpass(n.white() * 6);
                   s.at(i) = wobble * hp.highpass(lp.lowpass(n.white()));
                 }
                 makeLoop(s, 0.3f);
                 normalize(s, 0.5f);
                 return s;
               }});
  r.push_back({"meteor_roar.ogg", [] {
                 Noise n(501);
                 Sound s(3.0f);
                 OnePole lp1(180, s.rate), lp2(180, s.rate);
                 Biquad mid(Biquad::Kind::BandPass, 600, 0.7f, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const float t = float(i) / float(s.rate);
                   const float env = fadeInOut(t, 1.8f, 0.5f, 3.0f);
                   s.at(i) =
                       env * (3.0f * lp2.lowpass(lp1.lowpass(n.white())) + 0.35f * mid.process(n.white()) * t / 3);
                 }
                 saturate(s, 1.5f);
                 removeDc(s);
                 normalize(s, 0.9f);
                 return s;
               }});
  r.push_back({"meteor_burst.ogg", [] {
                 Noise n(502);
                 Sound s(4.5f, 44100, 2);
                 addNoiseHit(s, n, 0, 200, 0, 0.8f, 0.0005f, 0.01f);
                 addTone(s, 0, 2.5f, 70, 28, 0.8f, 1.0f, 0.003f, 0.5f);
                 for (int c = 0; c < 2; ++c) {  // each side its own rumble: a wide sound
                   addNoiseHit(s, n, 0, 0, 500, 1.4f, 0.002f, 0.18f, c);
                   addNoiseHit(s, n, 0.03f, 0, 300, 0.5f, 0.05f, 0.8f, c);
                   addNoiseHit(s, n, 0.25f + 0.07f * float(c), 0, 900, 0.15f, 0.02f, 0.3f, c);  // echoes
                 }
                 addCrackles(s, n, 0.4f, 3.2f, 120, 0.25f, 1200, 0.003f);
                 saturate(s, 2.0f);
                 removeDc(s);
                 normalize(s, 0.97f);
                 return s;
               }});
  for (int i = 1; i <= 4; ++i) {
    r.push_back({"footstep_grass_" + std::to_string(i) + ".wav", [i] { return footstep(600 + uint64_t(i), false); }});
    r.push_back({"footstep_stone_" + std::to_string(i) + ".wav", [i] { return footstep(610 + uint64_t(i), true); }});
  }
  r.push_back({"jump.wav", [] {
                 Noise n(701);
                 Sound s(0.3f, 22050);
                 addTone(s, 0, 0.08f, 110, 80, 0.05f, 0.3f, 0.002f, 0.02f);
                 Biquad bp(Biquad::Kind::BandPass, 700, 1.5f, s.rate);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const float t = float(i) / float(s.rate);
                   bp.tune(700 + 1500 * t / 0.3f, 1.5f);
                   s.at(i) += 0.6f * hit(t, 0.06f, 0.07f) * bp.process(n.white());
                 }
                 normalize(s, 0.6f);
                 return s;
               }});
  r.push_back({"land.wav", [] {
                 Noise n(702);
                 Sound s(0.35f, 22050);
                 addTone(s, 0, 0.2f, 85, 55, 0.1f, 0.8f, 0.002f, 0.05f);
                 addNoiseHit(s, n, 0, 0, 600, 0.8f, 0.001f, 0.06f);
                 for (int k = 0; k < 8; ++k) addNoiseHit(s, n, n.uniform(0, 0.12f), 1500, 0, 0.2f, 0.0005f, 0.004f);
                 removeDc(s);
                 normalize(s, 0.75f);
                 return s;
               }});
  r.push_back({"ui_click.wav", [] {
                 Noise n(801);
                 Sound s(0.06f, 22050);
                 addTone(s, 0, 0.06f, 1800, 1500, 0.02f, 0.6f, 0.0005f, 0.008f);
                 addNoiseHit(s, n, 0, 3000, 0, 0.3f, 0.0002f, 0.0015f);
                 normalize(s, 0.5f);
                 return s;
               }});
  r.push_back({"ui_confirm.wav", [] {
                 Sound s(0.2f, 22050);
                 addTone(s, 0, 0.08f, 880, 880, 0, 0.5f, 0.002f, 0.03f);
                 addTone(s, 0.07f, 0.13f, 1320, 1320, 0, 0.5f, 0.002f, 0.04f);
                 normalize(s, 0.5f);
                 return s;
               }});
  r.push_back({"gun_shot_pistol.ogg", [] { return shot(901, 0.2f); }});
  r.push_back({"gun_shot_rifle.ogg", [] { return shot(902, 1.0f); }});
  r.push_back({"reload.wav", [] {
                 Noise n(903);
                 Sound s(0.9f, 22050);
                 s = mechanicalClick(s, n, 0.05f, 2400, 0.6f);  // magazine out
                 s = mechanicalClick(s, n, 0.45f, 1900, 0.9f);  // magazine in
                 addTone(s, 0.45f, 0.05f, 300, 250, 0.03f, 0.3f, 0.001f, 0.015f);
                 addNoiseHit(s, n, 0.66f, 1000, 5000, 0.3f, 0.03f, 0.02f);  // slide back
                 s = mechanicalClick(s, n, 0.74f, 2800, 1.0f);              // and home
                 normalize(s, 0.8f);
                 return s;
               }});
  r.push_back({"impact_dirt.wav", [] {
                 Noise n(911);
                 Sound s(0.3f, 22050);
                 addTone(s, 0, 0.1f, 120, 70, 0.05f, 0.5f, 0.001f, 0.025f);
                 addNoiseHit(s, n, 0, 0, 1200, 0.8f, 0.001f, 0.04f);
                 for (int k = 0; k < 10; ++k)
                   addNoiseHit(s, n, n.uniform(0.01f, 0.2f), 800, 3000, 0.15f, 0.001f, 0.006f);
                 removeDc(s);
                 normalize(s, 0.8f);
                 return s;
               }});
  r.push_back({"impact_metal.wav", [] {
                 Noise n(912);
                 Sound s(0.45f, 22050);
                 addNoiseHit(s, n, 0, 2000, 0, 0.7f, 0.0002f, 0.002f);
                 for (const float f : {2130.0f, 3410.0f, 5190.0f, 7020.0f}) {
                   addTone(s, 0, 0.45f, f, f * 0.99f, 0.3f, 0.3f * 2000 / f, 0.0005f, 0.09f);
                 }
                 normalize(s, 0.8f);
                 return s;
               }});
  r.push_back({"impact_wood.wav", [] {
                 Noise n(913);
                 Sound s(0.25f, 22050);
                 addTone(s, 0, 0.1f, 420, 380, 0.05f, 0.6f, 0.0005f, 0.025f);
                 Biquad bp(Biquad::Kind::BandPass, 650, 3, 22050);
                 for (size_t i = 0; i < s.frames(); ++i) {
                   s.at(i) += 0.8f * bp.process(n.white()) * expDecay(float(i) / 22050.0f, 0.03f);
                 }
                 normalize(s, 0.8f);
                 return s;
               }});
  r.push_back({"target_hit.wav", [] {
                 Noise n(921);
                 Sound s(0.2f, 22050);
                 addNoiseHit(s, n, 0, 1000, 0, 0.6f, 0.0003f, 0.004f);
                 addTone(s, 0, 0.2f, 1250, 1200, 0.1f, 0.4f, 0.0005f, 0.04f);
                 addTone(s, 0, 0.1f, 160, 120, 0.05f, 0.4f, 0.001f, 0.02f);
                 normalize(s, 0.7f);
                 return s;
               }});
  r.push_back({"target_destroyed.ogg", [] {
                 Noise n(922);
                 Sound s = bang(922, 0.9f);
                 for (const float f : {1610.0f, 2770.0f, 4480.0f})
                   addTone(s, 0.01f, 0.7f, f, f * 0.97f, 0.6f, 0.15f, 0.001f, 0.18f);
                 addCrackles(s, n, 0.05f, 0.6f, 25, 0.3f, 2000, 0.003f);  // debris
                 normalize(s, 0.9f);
                 return s;
               }});
  r.push_back({"projectile_burst.ogg", [] { return bang(931, 1.0f); }});
  r.push_back({"target_idle_hum.ogg", [] {
                 Noise n(941);
                 Sound s(2.0f);  // 240 whole cycles of 120 Hz: loops cleanly
                 for (size_t i = 0; i < s.frames(); ++i) {
                   const double t = double(i) / s.rate;
                   s.at(i) = float(0.5 * std::sin(2 * std::numbers::pi * 120 * t) +
                                   0.2 * std::sin(2 * std::numbers::pi * 240 * t) +
                                   0.08 * std::sin(2 * std::numbers::pi * 360 * t));
                 }
                 normalize(s, 0.4f);
                 return s;
               }});
  r.push_back({"night_ambience.ogg", [] {
                 // A quiet night that loops: wind through the streets, crickets in
                 // the grass, and now and then fireworks far away.
                 Noise n(951);
                 Sound s(24.0f, 44100, 2);
                 for (int c = 0; c < 2; ++c) {
                   OnePole low(260, s.rate), gust(0.15f, s.rate);
                   Biquad hiss(Biquad::Kind::BandPass, 900, 0.6f, s.rate);
                   for (size_t i = 0; i < s.frames(); ++i) {
                     const float strength = 0.5f + 0.5f * std::clamp(gust.lowpass(n.white() * 40), -1.0f, 1.0f);
                     s.at(i, c) += strength * (0.8f * low.lowpass(n.white()) + 0.05f * hiss.process(n.white()));
                   }
                 }
                 // Crickets: chirps of three pulses at 4.6 kHz, each side its own insects.
                 for (int c = 0; c < 2; ++c) {
                   for (float t = n.uniform(0, 0.5f); t < 23.5f; t += n.uniform(0.5f, 1.4f)) {
                     const double f = 4500 + n.uniform(0, 300);
                     for (int p = 0; p < 3; ++p) {
                       const float start = t + 0.045f * float(p);
                       const size_t from = size_t(start * float(s.rate)), count = size_t(0.04f * float(s.rate));
                       for (size_t k = 0; k < count && from + k < s.frames(); ++k) {
                         const float u = float(k) / float(s.rate);
                         s.at(from + k, c) += 0.05f * hit(u, 0.004f, 0.008f) *
                                              float(std::sin(2 * std::numbers::pi * f * double(k) / s.rate));
                       }
                     }
                   }
                 }
                 // Distant fireworks: low dull thumps and a faint crackle, both sides.
                 for (float t = 2.0f; t < 22.0f; t += n.uniform(3.5f, 7.0f)) {
                   addTone(s, t, 1.2f, 55, 35, 0.4f, 0.12f, 0.01f, 0.3f);
                   addNoiseHit(s, n, t, 0, 300, 0.15f, 0.01f, 0.4f);
                   addCrackles(s, n, t + 0.3f, 1.2f, 25, 0.015f, 2500, 0.002f);
                 }
                 makeLoop(s, 1.5f);
                 removeDc(s);
                 normalize(s, 0.4f);  // the scenes play it quietly
                 return s;
               }});
  return r;
}

}  // namespace

// The table is built on the first call and kept until the program ends, so callers may hold the
// reference. Initialising a local static is thread-safe.
const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> all = makeRecipes();
  return all;
}

}  // namespace synth
