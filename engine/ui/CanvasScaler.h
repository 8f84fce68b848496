/*
 * How a screen-overlay canvas scales with the screen: a constant factor, or
 * from the reference resolution the layout was designed for, matching the
 * screen's width, its height or a mix of both (0 = width, 1 = height), or
 * fitting inside (Expand) or covering (Shrink) the screen.
 *
 *   {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
 *    "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1;
  Vec2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  // Screen pixels per canvas unit.
  float scaleFor(Vec2 screenSize) const;

  static void describe(TypeBuilder<CanvasScaler>& t);
};

}  // namespace fw
