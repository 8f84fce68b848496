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

#include "game/fireworks/RoomFirework.h"
#include "game/fireworks/StageFields.h"

namespace fw {

// Fields, remote calls and removal of a room firework (RoomFirework), the
// stage fields (StageFields), plus:
class PetasanRoket : public RoomFirework, public StageFields {
 public:
  TemplateRef explosionVFX;
  Ref<SceneObject> asaptrail;

  PetasanRoket() : RoomFirework("BombTimerpertama") {}
  static void describe(TypeBuilder<PetasanRoket>& t);

  void Explodepertama();
  void Explodekedua();

 private:
  Routine BombTimerpertama();
  Routine BombTimerkedua();
  void burstNow() override;
};

}  // namespace fw
