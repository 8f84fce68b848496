/*
 * Draws its values from one Mersenne Twister, so the same seed and the same sequence of calls give
 * the same results. The circle and sphere methods retry until a point fits, so how many numbers
 * they use up varies.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <random>

namespace fw {

struct Random::Engine {
  std::mt19937 gen;
};

Random::Random(uint64_t seed) : engine_(std::make_unique<Engine>()) { setSeed(seed); }
// Defaulted here, where Engine is complete, because unique_ptr needs that to delete it.
Random::~Random() = default;
Random::Random(Random&&) noexcept = default;
Random& Random::operator=(Random&&) noexcept = default;

void Random::setSeed(uint64_t seed) {
  std::seed_seq seq{uint32_t(seed), uint32_t(seed >> 32)};
  engine_->gen.seed(seq);
}

float Random::value() { return float(double(engine_->gen()) / double(std::mt19937::max())); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Subtracts in 64 bits, since the full int range overflows int; the span still fits 32 bits. The
  // distribution includes both ends, hence span - 1: range(0, 3) draws 0..2.
  const uint32_t span = uint32_t(int64_t(max) - int64_t(min));
  std::uniform_int_distribution<uint32_t> d(0, span - 1);
  return int(int64_t(min) + d(engine_->gen));
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    const Vec2 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::insideUnitSphere() {
  for (;;) {
    const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

Vec3 Random::onUnitSphere() {
  for (;;) {
    const Vec3 p = insideUnitSphere();
    const float len = glm::length(p);
    // A point too near the centre has no reliable direction, so it is drawn again.
    if (len > 1e-4f) return p / len;
  }
}

Quat Random::rotation() {
  const float u1 = value(), u2 = value() * 2 * kPi, u3 = value() * 2 * kPi;
  const float a = std::sqrt(1 - u1), b = std::sqrt(u1);
  return glm::normalize(Quat(a * std::cos(u3), a * std::sin(u2), a * std::cos(u2), b * std::sin(u3)));
}

}  // namespace fw
