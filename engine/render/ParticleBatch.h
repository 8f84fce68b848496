/*
 * What the particle layer hands the renderer each frame: camera-facing
 * quads drawn instanced, batches of one look joined into one call (see
 * ParticleMerger.h). Arrays are parallel, one
 * entry per particle, in world space; the renderer copies them at once, so
 * the caller may reuse its buffers after the call.
 *
 *   ParticleBatch b;
 *   b.positions = {pos.data(), n};      // std::span over the emitter's arrays
 *   b.sizes = {size.data(), n};         // quad side, metres
 *   b.colors = {color.data(), n};       // alpha scales the glow
 *   b.rotations = {angle.data(), n};    // degrees about the view axis; may be empty
 *   world.system<RenderSystem>().submitParticles(b);
 *
 * Submit during simulate or onLateFrame (or from a WorldSystem's draw with
 * an order below RenderSystem::kDrawOrder); batches are drawn after the
 * scene's solid and transparent meshes by every camera that sees `layer`,
 * then dropped. Additive batches glow (the order among them does not
 * matter); Alpha batches (smoke) are drawn first, in submission order.
 */
#pragma once

#include <memory>
#include <span>

#include "engine/core/Color.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace fw {

enum class ParticleBlend { Additive, Alpha };

struct ParticleBatch {
  std::span<const Vec3> positions;
  std::span<const float> sizes;
  std::span<const Color> colors;
  std::span<const float> rotations;  // empty: no rotation
  int layer = 0;
  ParticleBlend blend = ParticleBlend::Additive;
  // Null: a soft round spark drawn by the shader.
  std::shared_ptr<const Texture> texture;
  // Alpha batches only: coloured by the ambient light and the point lights
  // at each particle (smoke lit by a burst) instead of shown as they are.
  bool lit = false;
};

}  // namespace fw
