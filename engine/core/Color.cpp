/*
 * Parses hex colour strings and blends colours.
 */
#include "engine/core/Color.h"

#include <algorithm>

namespace fw {

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<Color> Color::fromHex(std::string_view hex) {
  if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) return std::nullopt;
  // Alpha stays 1 when only six digits are given. Each digit pair fills one channel, so "#80ff00"
  // yields 128 / 255 (about 0.502), 1 and 0, and a single bad digit rejects the whole string.
  float parts[4] = {1, 1, 1, 1};
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    const int hi = hexDigit(hex[i + 1]);
    const int lo = i + 2 < hex.size() ? hexDigit(hex[i + 2]) : -1;
    if (hi < 0 || lo < 0) return std::nullopt;
    parts[i / 2] = float(hi * 16 + lo) / 255.0f;
  }
  return Color{parts[0], parts[1], parts[2], parts[3]};
}

Color lerp(Color a, Color b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace fw
