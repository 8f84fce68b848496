/*
 * A rocket without networking: each peer lights its own copy when the flame
 * touches it there, launches it, and at the burst hides its mesh, leaves a
 * local copy of `explosionVFX`, pushes the bodies around it and destroys the
 * rocket at once. Copies of the five big burst templates are removed
 * `explosionketiga` seconds later.
 */
#pragma once

#include "engine/core/World.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

class MeshRenderer;
class ParticleEmitter;

class BeracapPetasanRoket : public Component {
 public:
  Ref<SceneObject> petasan;
  Ref<MeshRenderer> MeshPetasan;
  float movSpeed = 0;
  float explosionpertama = 0;
  float explosionkedua = 0;
  float explosionketiga = 0;
  Ref<ParticleEmitter> part;
  bool alreadymenyala = false;
  float radius = 0;
  float power = 0;
  TemplateRef explosionVFX;
  Ref<SceneObject> sumbumenyala;
  Ref<SceneObject> asaptrail;

  static void describe(TypeBuilder<BeracapPetasanRoket>& t);

  void onParticleHit(SceneObject& emitterObject) override;

  void Explodepertama();
  void Explodekedua();

 private:
  FireworkFuse fuse_{*this, "BombTimerpertama", alreadymenyala, sumbumenyala};
  Routine BombTimerpertama();
  Routine BombTimerkedua();
};

}  // namespace fw
