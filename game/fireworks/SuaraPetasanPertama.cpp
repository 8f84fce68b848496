/*
 * Fills in FireworkParticleSound's hooks: births get BornSounds, and the force effect found on the
 * same object does the push.
 */
#include "game/fireworks/SuaraPetasanPertama.h"

namespace fw {

void SuaraPetasanPertama::describe(TypeBuilder<SuaraPetasanPertama>& t) {
  t.field("BornSounds", &SuaraPetasanPertama::BornSounds);
}
FW_REGISTER_TYPE(SuaraPetasanPertama);

const std::vector<Asset<AudioClip>>* SuaraPetasanPertama::clipsFor(ParticleChange change) const {
  return change == ParticleChange::Born ? &BornSounds : nullptr;
}

// Without the component the reference stays null, and ApplyExplosionForceInArea then does nothing.
void SuaraPetasanPertama::findCompanion() {
  _explosionPhysicsForceEffect = object().getComponent<ExplosionPhysicsForceEffectPertama>();
}

void SuaraPetasanPertama::ApplyExplosionForceInArea() {
  if (_explosionPhysicsForceEffect) _explosionPhysicsForceEffect->ApplyExplosionForce();
}

}  // namespace fw
