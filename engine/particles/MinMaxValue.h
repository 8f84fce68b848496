/*
 * Start values of particles that designers set either as one constant or as
 * a random range: lifetime, speed, size, rotation, burst counts, colours.
 *
 * In content files:
 *   "startSpeed": 5                      constant
 *   "startSpeed": [3, 8]                 uniform in [3, 8]
 *   "startColor": "#ffcc00"              constant (any colour form)
 *   "startColor": {"min": "#ff0000", "max": [1, 1, 0]}   a blend picked at random
 *   "startColor": {"oneOf": ["#ff2040", "#40ff60", "#4080ff"]}   one of them, at random
 *                                        (a shell of many colours, each star pure)
 */
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/FieldCodec.h"
#include "engine/particles/ParticleRandom.h"

namespace fw {

struct MinMaxFloat {
  float min = 0;
  float max = 0;

  MinMaxFloat() = default;
  MinMaxFloat(float constant) : min(constant), max(constant) {}
  MinMaxFloat(float lo, float hi) : min(lo), max(hi) {}

  bool isConstant() const { return min == max; }
  // Draws nothing from the generator for a constant, so adding a random
  // range to one value does not shift the others.
  float pick(ParticleRandom& rng) const { return isConstant() ? min : rng.range(min, max); }
  friend bool operator==(const MinMaxFloat&, const MinMaxFloat&) = default;
};

struct MinMaxColor {
  Color min = Color::white();
  Color max = Color::white();
  std::vector<Color> oneOf;  // when set, a pick is one of these instead of a blend

  MinMaxColor() = default;
  MinMaxColor(Color constant) : min(constant), max(constant) {}
  MinMaxColor(Color lo, Color hi) : min(lo), max(hi) {}
  explicit MinMaxColor(std::vector<Color> choices)
      : min(choices.empty() ? Color::white() : choices.front()), max(min), oneOf(std::move(choices)) {}

  bool isConstant() const { return oneOf.size() <= 1 && min == max; }
  Color pick(ParticleRandom& rng) const {
    if (oneOf.size() > 1) return oneOf[std::min(size_t(rng.value() * float(oneOf.size())), oneOf.size() - 1)];
    return isConstant() ? min : lerp(min, max, rng.value());
  }
};

template <>
struct FieldCodec<MinMaxFloat> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, MinMaxFloat& out, FieldReader&);
};

template <>
struct FieldCodec<MinMaxColor> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, MinMaxColor& out, FieldReader&);
};

}  // namespace fw
