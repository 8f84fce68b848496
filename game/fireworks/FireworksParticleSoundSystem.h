/*
 * The sound of a firework burst: one sound per particle born (BornSounds) and per particle died (DieSounds).
 *
 * Put it on the effect object next to its ParticleEmitter; a ExplosionPhysicsForceEffect on the
 * same object (optional) pushes nearby bodies after each batch start. The
 * batching, delay and sound settings are FireworkParticleSound's.
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/fireworks/ExplosionPhysicsForceEffect.h"
#include "game/fireworks/FireworkParticleSound.h"

namespace fw {

class FireworksParticleSoundSystem : public FireworkParticleSound {
 public:
  std::vector<Asset<AudioClip>> BornSounds;  // one is picked per batch
  std::vector<Asset<AudioClip>> DieSounds;
  static void describe(TypeBuilder<FireworksParticleSoundSystem>& t);

 protected:
  const std::vector<Asset<AudioClip>>* clipsFor(ParticleChange change) const override;
  void findCompanion() override;
  void ApplyExplosionForceInArea() override;

 private:
  Ref<ExplosionPhysicsForceEffect> _explosionPhysicsForceEffect;
};

}  // namespace fw
