/*
 * A colour gradient over [0, 1]: colour keys and alpha keys, blended
 * linearly, held constant before the first and after the last key. Emitters
 * use it for colour over a particle's lifetime.
 *
 *   Gradient g({{0, Color::yellow()}, {1, Color::red()}}, {{0, 1}, {1, 0}});
 *   Color c = g.evaluate(0.5f);
 *
 * In content files:
 *   {"colors": [[0, "#ffee88"], [0.6, [1, 0.3, 0]]], "alphas": [[0, 1], [1, 0]]}
 * Either list may be left out (white, opaque); keys must be in time order.
 */
#pragma once

#include <vector>

#include "engine/core/Color.h"
#include "engine/core/FieldCodec.h"

namespace fw {

struct GradientColorKey {
  float time = 0;
  Color color = Color::white();  // alpha ignored
};

struct GradientAlphaKey {
  float time = 0;
  float alpha = 1;
};

class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colors, std::vector<GradientAlphaKey> alphas);

  Color evaluate(float t) const;
  // No keys at all: the gradient leaves colours as they are.
  bool empty() const { return colors_.empty() && alphas_.empty(); }

  const std::vector<GradientColorKey>& colorKeys() const { return colors_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphas_; }

 private:
  std::vector<GradientColorKey> colors_;
  std::vector<GradientAlphaKey> alphas_;
};

template <>
struct FieldCodec<Gradient> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, Gradient& out, FieldReader& reader);
};

}  // namespace fw
