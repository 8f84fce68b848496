/*
 * A firecracker whose body vanishes as it bursts: one sound per particle died (DieSounds), and MeshRender is switched
 * off on every frame in which particles die. Births are silent.
 *
 * Put it on the effect object next to its ParticleEmitter; a ExplosionPhysicsForceSuaraPetterRende on the
 * same object (optional) pushes nearby bodies after each batch start. The
 * batching, delay and sound settings are FireworkParticleSound's.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "engine/render/MeshRenderer.h"
#include "game/fireworks/ExplosionPhysicsForceSuaraPetterRende.h"
#include "game/fireworks/FireworkParticleSound.h"

namespace fw {

class SuaraPetterRende : public FireworkParticleSound {
 public:
  Ref<MeshRenderer> MeshRender;             // the body, hidden when particles die
  std::vector<Asset<AudioClip>> DieSounds;  // one is picked per batch
  static void describe(TypeBuilder<SuaraPetterRende>& t);

 protected:
  const std::vector<Asset<AudioClip>>* clipsFor(ParticleChange change) const override;
  void afterBatchStart(ParticleChange change) override;
  void findCompanion() override;
  void ApplyExplosionForceInArea() override;

 private:
  Ref<ExplosionPhysicsForceSuaraPetterRende> _explosionPhysicsForceEffect;
};

}  // namespace fw
