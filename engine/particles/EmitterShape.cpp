#include "engine/particles/EmitterShape.h"

#include "engine/core/Json.h"

#include <cmath>

namespace fw {

void EmitterShape::sample(ParticleRandom& rng, Vec3& position, Vec3& direction) const {
  switch (type) {
    case EmitterShapeType::Point:
      position = Vec3(0);
      direction = rng.onUnitSphere();
      return;
    case EmitterShapeType::Sphere:
    case EmitterShapeType::Hemisphere: {
      direction = rng.onUnitSphere();
      if (type == EmitterShapeType::Hemisphere) direction.z = std::abs(direction.z);
      position = direction * (radius * (fromShell ? 1.0f : std::cbrt(rng.value())));
      return;
    }
    case EmitterShapeType::Cone: {
      const Vec2 p = rng.insideUnitCircle();
      const float spread = std::tan(std::clamp(angle, 0.0f, 89.0f) * kDeg2Rad);
      position = Vec3(p * radius, 0);
      direction = glm::normalize(Vec3(p * spread, 1));
      return;
    }
    case EmitterShapeType::Box:
      position = Vec3(rng.range(-0.5f, 0.5f), rng.range(-0.5f, 0.5f), rng.range(-0.5f, 0.5f)) * box;
      direction = kVecForward;
      return;
    case EmitterShapeType::Ring: {
      const float around = rng.range(0.0f, 360.0f) * kDeg2Rad;
      const Vec3 out(std::cos(around), std::sin(around), 0);
      const float tilt = rng.range(-1.0f, 1.0f) * std::clamp(angle, 0.0f, 90.0f) * kDeg2Rad;
      position = out * radius;
      direction = out * std::cos(tilt) + kVecForward * std::sin(tilt);
      return;
    }
  }
}

std::string FieldCodec<EmitterShape>::read(const ContentValue& content, EmitterShape& out, FieldReader& reader) {
  const Json& v = content.json();
  if (!v.is_object()) return "expected a shape {\"type\": \"Cone\", \"radius\": ..., \"angle\": ...}";
  EmitterShape s;
  for (const auto& [key, value] : v.items()) {
    std::string err;
    if (key == "type") {
      static const std::pair<const char*, EmitterShapeType> names[] = {{"Point", EmitterShapeType::Point},
                                                                       {"Sphere", EmitterShapeType::Sphere},
                                                                       {"Hemisphere", EmitterShapeType::Hemisphere},
                                                                       {"Cone", EmitterShapeType::Cone},
                                                                       {"Box", EmitterShapeType::Box},
                                                                       {"Ring", EmitterShapeType::Ring}};
      bool found = false;
      for (const auto& [n, t] : names) {
        if (value.is_string() && value.get<std::string>() == n) s.type = t, found = true;
      }
      if (!found) err = "unknown shape type (one of: Point, Sphere, Hemisphere, Cone, Box, Ring)";
    } else if (key == "radius") {
      err = FieldCodec<float>::read(value, s.radius, reader);
      if (err.empty() && s.radius < 0) err = "must not be negative";
    } else if (key == "angle") {
      err = FieldCodec<float>::read(value, s.angle, reader);
      if (err.empty() && (s.angle < 0 || s.angle > 90)) err = "must lie in [0, 90] degrees";
    } else if (key == "box") {
      err = FieldCodec<Vec3>::read(value, s.box, reader);
    } else if (key == "fromShell") {
      err = FieldCodec<bool>::read(value, s.fromShell, reader);
    } else {
      err = "unknown key (radius, angle, box, fromShell or type)";
    }
    if (!err.empty()) return "shape " + key + ": " + err;
  }
  out = s;
  return {};
}

}  // namespace fw
