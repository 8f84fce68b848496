/*
 * A rocket without networking: each peer lights its own copy when the flame
 * touches it there, launches it, and at the burst hides its mesh, leaves a
 * local copy of `explosionVFX`, pushes the bodies around it and destroys the
 * rocket at once. Copies of the five big burst templates are removed
 * `explosionketiga` seconds later.
 */
#pragma once

#include "game/fireworks/FusedFirework.h"
#include "game/fireworks/StageFields.h"

namespace fw {

class MeshRenderer;

// The fields every fused firework has (FusedFirework), the stage fields
// (StageFields), plus:
class BeracapPetasanRoket : public FusedFirework, public StageFields {
 public:
  Ref<SceneObject> petasan;
  Ref<MeshRenderer> MeshPetasan;
  TemplateRef explosionVFX;
  Ref<SceneObject> asaptrail;

  BeracapPetasanRoket() : FusedFirework("BombTimerpertama") {}
  static void describe(TypeBuilder<BeracapPetasanRoket>& t);

  void onParticleHit(SceneObject& emitterObject) override;

  void Explodepertama();
  void Explodekedua();

 private:
  Routine BombTimerpertama();
  Routine BombTimerkedua();
};

}  // namespace fw
