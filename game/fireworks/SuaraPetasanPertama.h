/*
 * The first bang of a firecracker: one sound per particle born (BornSounds); deaths are silent.
 *
 * Put it on the effect object next to its ParticleEmitter; a ExplosionPhysicsForceEffectPertama on the
 * same object (optional) pushes nearby bodies after each batch start. The
 * batching, delay and sound settings are FireworkParticleSound's.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionPhysicsForceEffectPertama.h"
#include "game/fireworks/FireworkParticleSound.h"

namespace fw {

class SuaraPetasanPertama : public FireworkParticleSound {
 public:
  std::vector<Asset<AudioClip>> BornSounds;  // one is picked per batch
  static void describe(TypeBuilder<SuaraPetasanPertama>& t);

 protected:
  const std::vector<Asset<AudioClip>>* clipsFor(ParticleChange change) const override;
  void findCompanion() override;
  void ApplyExplosionForceInArea() override;

 private:
  Ref<ExplosionPhysicsForceEffectPertama> _explosionPhysicsForceEffect;
};

}  // namespace fw
