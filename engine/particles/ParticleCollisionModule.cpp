/*
 * Reads the collision settings from content into a default module, which replaces the caller's
 * only if every key is valid. Layer names are kept as text here; the emitter turns them into a
 * mask when it first needs one, so a misspelt layer is not an error at this point.
 */
#include "engine/particles/ParticleCollisionModule.h"

#include "engine/core/Json.h"

namespace fw {

std::string FieldCodec<ParticleCollisionModule>::read(const ContentValue& content, ParticleCollisionModule& out,
                                                      FieldReader& reader) {
  const Json& v = content.json();
  if (!v.is_object()) return "expected a collision module {\"enabled\": true, ...}";
  ParticleCollisionModule c;
  // Shared by the settings that are fractions. It writes the field before checking the range,
  // which does no harm since the field belongs to the local module that an error discards.
  const auto share = [&](const Json& value, float& f) {
    std::string err = FieldCodec<float>::read(value, f, reader);
    if (err.empty() && (f < 0 || f > 1)) err = "must lie in [0, 1]";
    return err;
  };
  for (const auto& [key, value] : v.items()) {
    std::string err;
    if (key == "enabled") {
      err = FieldCodec<bool>::read(value, c.enabled, reader);
    } else if (key == "collidesWith") {
      err = FieldCodec<std::vector<std::string>>::read(value, c.collidesWith, reader);
    } else if (key == "bounce") {
      err = share(value, c.bounce);
    } else if (key == "dampen") {
      err = share(value, c.dampen);
    } else if (key == "lifetimeLoss") {
      err = share(value, c.lifetimeLoss);
    } else if (key == "radius") {
      err = FieldCodec<float>::read(value, c.radius, reader);
      if (err.empty() && c.radius < 0) err = "must not be negative";
    } else if (key == "maxTestsPerFrame") {
      err = FieldCodec<int>::read(value, c.maxTestsPerFrame, reader);
      // Zero is allowed and means no particle is tested.
      if (err.empty() && c.maxTestsPerFrame < 0) err = "must not be negative";
    } else if (key == "sendHitEvents") {
      err = FieldCodec<bool>::read(value, c.sendHitEvents, reader);
    } else {
      err =
          "unknown key (enabled, collidesWith, bounce, dampen, lifetimeLoss, radius, maxTestsPerFrame or "
          "sendHitEvents)";
    }
    if (!err.empty()) return "collision " + key + ": " + err;
  }
  out = std::move(c);
  return {};
}

}  // namespace fw
