/*
 * Fills in FireworkParticleSound's hooks: deaths get DieSounds, and the force effect found on the
 * same object does the push.
 */
#include "game/fireworks/SuaraPetasanTerakhir.h"

namespace fw {

void SuaraPetasanTerakhir::describe(TypeBuilder<SuaraPetasanTerakhir>& t) {
  t.field("DieSounds", &SuaraPetasanTerakhir::DieSounds);
}
FW_REGISTER_TYPE(SuaraPetasanTerakhir);

const std::vector<Asset<AudioClip>>* SuaraPetasanTerakhir::clipsFor(ParticleChange change) const {
  return change == ParticleChange::Died ? &DieSounds : nullptr;
}

// Without the component the reference stays null, and ApplyExplosionForceInArea then does nothing.
void SuaraPetasanTerakhir::findCompanion() {
  _explosionPhysicsForceEffect = object().getComponent<ExplosionPhysicsForceEffectTerakhir>();
}

void SuaraPetasanTerakhir::ApplyExplosionForceInArea() {
  if (_explosionPhysicsForceEffect) _explosionPhysicsForceEffect->ApplyExplosionForce();
}

}  // namespace fw
