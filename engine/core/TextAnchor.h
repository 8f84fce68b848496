/*
 * Where text sits in its rectangle, shared by text labels, GUI styles and
 * text placed in the world.
 * Content files write the names ("MiddleLeft").
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// (0, 0) bottom-left ... (1, 1) top-right: the fraction of the free space
// left of and below the text.
inline Vec2 textAnchorFraction(TextAnchor a) {
  const int i = static_cast<int>(a);
  return {float(i % 3) * 0.5f, 1.0f - float(i / 3) * 0.5f};
}

inline std::vector<std::pair<std::string, TextAnchor>> textAnchorNames() {
  return {{"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
          {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
          {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
          {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
          {"LowerRight", TextAnchor::LowerRight}};
}

}  // namespace fw
