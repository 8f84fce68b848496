/*
 * Parses the settings key by key into a local copy and assigns it to the output once every key has
 * been accepted, so a failed read leaves the old settings untouched. Absent keys keep the defaults
 * of the struct.
 */
#include "game/weapons/AdvancedSettings.h"

namespace fw {

std::string FieldCodec<AdvancedSettings>::read(const ContentValue& v, AdvancedSettings& out, FieldReader& reader) {
  if (!v.isObject())
    return "expected {\"spreadAngle\": ..., \"projectilePerShot\": ..., \"screenShakeMultiplier\": ...}";
  AdvancedSettings s;
  for (const auto& [key, value] : v.members()) {
    std::string err;
    if (key == "spreadAngle") {
      err = FieldCodec<float>::read(value, s.spreadAngle, reader);
    } else if (key == "projectilePerShot") {
      err = FieldCodec<int>::read(value, s.projectilePerShot, reader);
      // Checked only after a clean read, so a wrong type reports its own error: 0 gives
      // "projectilePerShot: at least 1".
      if (err.empty() && s.projectilePerShot < 1) err = "at least 1";
    } else if (key == "screenShakeMultiplier") {
      err = FieldCodec<float>::read(value, s.screenShakeMultiplier, reader);
    } else {
      err = "unknown key \"" + key + "\" (spreadAngle, projectilePerShot, screenShakeMultiplier)";
    }
    if (!err.empty()) return key + ": " + err;
  }
  out = s;
  return {};
}

}  // namespace fw
