/*
 * A networked rocket that burns in two stages. Flame particles of an emitter
 * tagged "tebakanbakar" send "PhotosMenyala" to every peer; each peer then
 * runs the stages on its own copy:
 *   BombTimerpertama  fuse (`explosionpertama` s), sparks on
 *   Explodepertama    sparks off, smoke trail on, launch along forward
 *   BombTimerkedua    flight (`explosionkedua` s)
 *   Explodekedua      burst: a local copy of `explosionVFX`, explosion force
 *                     on every body in `radius`; then "waktudestroy" (0.1 s)
 *                     sends "petasanhilang" and the owner removes the rocket.
 * Copies of the known burst templates are removed `explosionketiga` seconds
 * after the burst; any other effect stays.
 *
 * The rocket's object needs a networking view, a rigid body and a collider
 * that particles hit.
 */
#pragma once

#include "engine/core/World.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

class NetworkingView;
class ParticleEmitter;

class PetasanRoket : public Component {
 public:
  Ref<SceneObject> petasan;
  float movSpeed = 0;
  float explosionpertama = 0;
  float explosionkedua = 0;
  float explosionketiga = 0;
  Ref<ParticleEmitter> part;
  bool alreadymenyala = false;
  float radius = 0;
  float power = 0;
  Ref<NetworkingView> view;
  TemplateRef explosionVFX;
  Ref<SceneObject> sumbumenyala;
  Ref<SceneObject> asaptrail;

  static void describe(TypeBuilder<PetasanRoket>& t);

  void onFirstFrame() override;
  void onParticleHit(SceneObject& emitterObject) override;

  void Explodepertama();
  void Explodekedua();
  void petasanhilang();

 private:
  FireworkFuse fuse_{*this, "BombTimerpertama", alreadymenyala, sumbumenyala, &view};
  void PhotosMenyala();
  void destroypetasan();
  Routine BombTimerpertama();
  Routine BombTimerkedua();
  Routine waktudestroy();
};

}  // namespace fw
