#include "packages/ads/BannerLayout.h"

#include <algorithm>
#include <cmath>

namespace fw {

std::optional<Rect> placeBanner(Vec2 screen, Vec2 wanted, float minWidth, BannerPosition position,
                                const std::vector<Rect>& keepClear) {
  const float w = std::min(wanted.x, screen.x);
  const float h = wanted.y;
  minWidth = std::min(minWidth, w);
  const bool bottom = position == BannerPosition::Bottom;
  float inset = 0;  // from the edge
  while (inset + h <= screen.y * 0.5f) {
    const float y0 = bottom ? inset : screen.y - inset - h;
    const float y1 = y0 + h;
    // What stands in the band, as spans along x.
    std::vector<std::pair<float, float>> taken;
    float next = -1;  // the inset past the nearest thing in the way
    for (const Rect& r : keepClear) {
      if (r.y >= y1 || r.y + r.height <= y0) continue;
      taken.emplace_back(r.x, r.x + r.width);
      const float past = bottom ? r.y + r.height : screen.y - r.y;
      next = next < 0 ? past : std::min(next, past);
    }
    std::sort(taken.begin(), taken.end());
    // The gaps between them; the widest wins, nearer the middle on a tie.
    float bestX0 = 0, bestX1 = -1;
    float at = 0;
    auto consider = [&](float x0, float x1) {
      const float width = x1 - x0;
      if (width < minWidth) return;
      const float best = bestX1 - bestX0;
      const float mid = screen.x * 0.5f;
      const auto distance = [mid](float a, float b) { return std::abs((a + b) * 0.5f - mid); };
      if (width > best + 0.5f || (std::abs(width - best) <= 0.5f && distance(x0, x1) < distance(bestX0, bestX1))) {
        bestX0 = x0;
        bestX1 = x1;
      }
    };
    for (const auto& [a, b] : taken) {
      consider(at, std::min(a, screen.x));
      at = std::max(at, b);
    }
    consider(at, screen.x);
    if (bestX1 >= 0) {
      const float width = std::min(w, bestX1 - bestX0);
      const float x = std::clamp(screen.x * 0.5f - width * 0.5f, bestX0, bestX1 - width);
      return Rect{x, y0, width, h};
    }
    if (next <= inset) break;
    inset = next + 1;
  }
  return std::nullopt;
}

}  // namespace fw
