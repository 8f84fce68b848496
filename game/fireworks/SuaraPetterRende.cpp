/*
 * Fills in FireworkParticleSound's hooks: deaths get DieSounds, the body's renderer goes off after
 * a batch start, and the force effect on the same object, if there is one, does the push.
 */
#include "game/fireworks/SuaraPetterRende.h"

namespace fw {

void SuaraPetterRende::describe(TypeBuilder<SuaraPetterRende>& t) {
  t.field("MeshRender", &SuaraPetterRende::MeshRender).field("DieSounds", &SuaraPetterRende::DieSounds);
}
FW_REGISTER_TYPE(SuaraPetterRende);

const std::vector<Asset<AudioClip>>* SuaraPetterRende::clipsFor(ParticleChange change) const {
  return change == ParticleChange::Died ? &DieSounds : nullptr;
}

// Repeated calls do no harm: nothing here switches the renderer on again.
void SuaraPetterRende::afterBatchStart(ParticleChange) {
  if (MeshRender) MeshRender->setEnabled(false);
}

void SuaraPetterRende::findCompanion() {
  _explosionPhysicsForceEffect = object().getComponent<ExplosionPhysicsForceSuaraPetterRende>();
}

void SuaraPetterRende::ApplyExplosionForceInArea() {
  if (_explosionPhysicsForceEffect) _explosionPhysicsForceEffect->ApplyExplosionForce();
}

}  // namespace fw
