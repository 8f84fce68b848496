#include "engine/particles/ParticleRandom.h"

#include <cmath>

namespace fw {

// PCG32 (XSH RR): tiny state, good spread, cheap enough to call per particle.
void ParticleRandom::setSeed(uint64_t seed) {
  state_ = 0;
  increment_ = (seed << 1u) | 1u;
  next();
  state_ += seed ^ 0x853c49e6748fea9bULL;
  next();
}

uint32_t ParticleRandom::next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorshifted = uint32_t(((old >> 18u) ^ old) >> 27u);
  const auto rot = uint32_t(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
}

float ParticleRandom::value() { return float(next() >> 8) * (1.0f / float((1u << 24) - 1)); }

float ParticleRandom::range(float min, float max) { return min + (max - min) * value(); }

Vec3 ParticleRandom::onUnitSphere() {
  // Uniform on the sphere without rejection: pick z, then an angle around it.
  const float z = range(-1.0f, 1.0f);
  const float a = range(0.0f, 2.0f * kPi);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vec3 ParticleRandom::insideUnitSphere() { return onUnitSphere() * std::cbrt(value()); }

Vec2 ParticleRandom::insideUnitCircle() {
  const float a = range(0.0f, 2.0f * kPi);
  const float r = std::sqrt(value());
  return {r * std::cos(a), r * std::sin(a)};
}

}  // namespace fw
