/*
 * Reacts to both births and deaths, each with its own clip list, and passes the push after a batch
 * on to an optional companion found on the same object.
 */
#include "game/fireworks/FireworksParticleSoundSystem.h"

namespace fw {

void FireworksParticleSoundSystem::describe(TypeBuilder<FireworksParticleSoundSystem>& t) {
  t.field("BornSounds", &FireworksParticleSoundSystem::BornSounds)
      .field("DieSounds", &FireworksParticleSoundSystem::DieSounds);
}
FW_REGISTER_TYPE(FireworksParticleSoundSystem);

const std::vector<Asset<AudioClip>>* FireworksParticleSoundSystem::clipsFor(ParticleChange change) const {
  return change == ParticleChange::Born ? &BornSounds : &DieSounds;
}

void FireworksParticleSoundSystem::findCompanion() {
  _explosionPhysicsForceEffect = object().getComponent<ExplosionPhysicsForceEffect>();
}

void FireworksParticleSoundSystem::ApplyExplosionForceInArea() {
  // Without the companion the sounds still play and nothing is pushed.
  if (_explosionPhysicsForceEffect) _explosionPhysicsForceEffect->ApplyExplosionForce();
}

}  // namespace fw
