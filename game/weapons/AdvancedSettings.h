/*
 * A weapon's finer settings: the spread of its shots in degrees, how many
 * rays or projectiles one shot sends, and how hard a shot shakes the camera
 * (× 0.05 m).
 *
 *   "advancedSettings": {"spreadAngle": 2, "projectilePerShot": 1, "screenShakeMultiplier": 1}
 */
#pragma once

#include <string>

#include "engine/core/FieldCodec.h"

namespace fw {

struct AdvancedSettings {
  float spreadAngle = 0;
  int projectilePerShot = 1;
  float screenShakeMultiplier = 1;
};

template <>
struct FieldCodec<AdvancedSettings> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, AdvancedSettings& out, FieldReader& reader);
};

}  // namespace fw
