/*
 * Colours as designers set them in fields: linear RGBA floats in [0, 1].
 * Content files write them as [r, g, b], [r, g, b, a] or "#rrggbb[aa]".
 */
#pragma once

#include <optional>
#include <string_view>

namespace fw {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }

  // "#rrggbb" or "#rrggbbaa"; nothing for anything else.
  static std::optional<Color> fromHex(std::string_view hex);

  Color withAlpha(float alpha) const { return {r, g, b, alpha}; }
  friend Color operator*(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
  friend Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
  friend Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
  friend bool operator==(const Color&, const Color&) = default;
};

// Component-wise blend, t clamped to [0, 1].
Color lerp(Color a, Color b, float t);

}  // namespace fw
