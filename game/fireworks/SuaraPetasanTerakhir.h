/*
 * The last bangs of a firecracker: one sound per particle died (DieSounds); births are silent.
 *
 * Put it on the effect object next to its ParticleEmitter; a ExplosionPhysicsForceEffectTerakhir on the
 * same object (optional) pushes nearby bodies after each batch start. The
 * batching, delay and sound settings are FireworkParticleSound's.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionPhysicsForceEffectTerakhir.h"
#include "game/fireworks/FireworkParticleSound.h"

namespace fw {

class SuaraPetasanTerakhir : public FireworkParticleSound {
 public:
  std::vector<Asset<AudioClip>> DieSounds;  // one is picked per batch
  static void describe(TypeBuilder<SuaraPetasanTerakhir>& t);

 protected:
  const std::vector<Asset<AudioClip>>* clipsFor(ParticleChange change) const override;
  void findCompanion() override;
  void ApplyExplosionForceInArea() override;

 private:
  Ref<ExplosionPhysicsForceEffectTerakhir> _explosionPhysicsForceEffect;
};

}  // namespace fw
