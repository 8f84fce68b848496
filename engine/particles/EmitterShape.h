/*
 * Where an emitter's particles start and which way they fly, in the
 * emitter's own space (forward is +z):
 *   Point       at the origin, in every direction
 *   Sphere      inside the sphere (or on its shell), outward
 *   Hemisphere  the forward half of the sphere
 *   Cone        from a disc of `radius`, spreading up to `angle` degrees
 *               around forward (a flame, a fountain)
 *   Box         inside a box of `box` size, forward
 *   Ring        on a circle of `radius` across forward (the emitter's x-y
 *               plane), outward along it: a ring shell; `angle` tilts each
 *               direction up to that many degrees out of the plane (0: a
 *               thin ring)
 *
 * In content files: "shape": {"type": "Cone", "radius": 0.05, "angle": 12}
 * (keys: type, radius, angle, box, fromShell; all optional).
 */
#pragma once

#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/particles/ParticleRandom.h"

namespace fw {

enum class EmitterShapeType { Point, Sphere, Hemisphere, Cone, Box, Ring };

struct EmitterShape {
  EmitterShapeType type = EmitterShapeType::Cone;
  float radius = 1;
  float angle = 25;  // degrees: the cone's spread, the ring's tilt
  Vec3 box{1, 1, 1};
  bool fromShell = false;  // sphere and hemisphere: start on the surface

  // A start position and a unit direction in emitter space.
  void sample(ParticleRandom& rng, Vec3& position, Vec3& direction) const;
};

template <>
struct FieldCodec<EmitterShape> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, EmitterShape& out, FieldReader& reader);
};

}  // namespace fw
