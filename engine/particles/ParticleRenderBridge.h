/*
 * Hands every visible emitter's particles to the renderer once a frame, as
 * camera-facing quads (additive sparks and flames, alpha-blended smoke) on
 * the emitter object's layer. It runs in the particle system's draw step,
 * before the renderer draws, and only when the world has a renderer.
 *
 * Compiled in when the render layer is part of the build; it installs itself
 * as the particle system's draw hook, so nothing needs wiring.
 */
#pragma once

#include <vector>

#include "engine/core/Math.h"

namespace fw {

class ParticleSystem;
class World;

class ParticleRenderBridge {
 public:
  void submit(World& world, const ParticleSystem& particles);

 private:
  std::vector<Vec3> worldPositions_;  // reused for local-space emitters
};

}  // namespace fw
