#include "engine/particles/ParticleRenderBridge.h"

#include "engine/core/World.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/ParticleBatch.h"
#include "engine/render/RenderSystem.h"

namespace fw {

void ParticleRenderBridge::submit(World& world, const ParticleSystem& particles) {
  RenderSystem* renderer = world.findSystem<RenderSystem>();
  if (!renderer) return;
  for (const ParticleEmitter* e : particles.emitters()) {
    const size_t n = size_t(e->count());
    if (n == 0 || !e->isActiveAndEnabled()) continue;
    const ParticleBuffer& p = e->particles();
    ParticleBatch batch;
    batch.positions = e->worldPositions(worldPositions_);
    batch.sizes = {p.sizes.data(), n};
    batch.colors = {p.colors.data(), n};
    batch.rotations = {p.rotations.data(), n};
    batch.layer = e->object().layer();
    batch.blend = e->blend == ParticleBlending::Alpha ? ParticleBlend::Alpha : ParticleBlend::Additive;
    batch.lit = e->lit;
    renderer->submitParticles(batch);
  }
}

namespace {
const bool registered = [] {
  // A shared_ptr because std::function needs a copyable callable; copies of the hook share one
  // bridge and its scratch vector.
  ParticleSystem::setDrawHook([bridge = std::make_shared<ParticleRenderBridge>()](
                                  World& world, const ParticleSystem& particles) { bridge->submit(world, particles); });
  return true;
}();
}  // namespace

}  // namespace fw
