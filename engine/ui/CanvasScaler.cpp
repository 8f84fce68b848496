/*
 * Turns the screen size into pixels per canvas unit, either as a fixed factor or by reducing the
 * width and height ratios to one number, with 1 as the fallback for unusable sizes.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace fw {

void CanvasScaler::describe(TypeBuilder<CanvasScaler>& t) {
  t.enumField(
       "uiScaleMode", &CanvasScaler::uiScaleMode,
       {{"ConstantPixelSize", ScaleMode::ConstantPixelSize}, {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}})
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .enumField("screenMatchMode", &CanvasScaler::screenMatchMode,
                 {{"MatchWidthOrHeight", ScreenMatchMode::MatchWidthOrHeight},
                  {"Expand", ScreenMatchMode::Expand},
                  {"Shrink", ScreenMatchMode::Shrink}})
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight);
}

float CanvasScaler::scaleFor(Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Both divisions and the logarithms below need sizes above zero.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  const float sx = screen.x / referenceResolution.x;
  const float sy = screen.y / referenceResolution.y;
  switch (screenMatchMode) {
    // A 1600 by 600 screen over an 800 by 600 reference has ratios 2 and 1: Expand takes 1, Shrink
    // takes 2.
    case ScreenMatchMode::Expand: return std::min(sx, sy);
    case ScreenMatchMode::Shrink: return std::max(sx, sy);
    case ScreenMatchMode::MatchWidthOrHeight:
    default: {
      // Blending in log space keeps a half-way match fair for both axes.
      const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
      // Ratios 2 and 0.5 with m = 0.5 have logarithms 1 and -1, which meet at 0 and give 1; a
      // plain average would give 1.25.
      return std::pow(2.0f, std::lerp(std::log2(sx), std::log2(sy), m));
    }
  }
}

FW_REGISTER_TYPE(CanvasScaler);

}  // namespace fw
