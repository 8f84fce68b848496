/*
 * A networked rocket whose burst is part of the rocket: the stages are those
 * of PetasanRoket, but at the burst the rocket switches on its own effect
 * object `explosionVFX`, turns off its smoke trail and hides its body mesh,
 * pushes the bodies around it, and `explosionketiga` seconds later sends
 * "petasanhilang" so the owner removes the rocket (and its burst with it).
 */
#pragma once

#include "game/fireworks/RoomFirework.h"
#include "game/fireworks/StageFields.h"

namespace fw {

class MeshRenderer;

// Fields, remote calls and removal of a room firework (RoomFirework), the
// stage fields (StageFields), plus:
class PetasanRoketPas : public RoomFirework, public StageFields {
 public:
  Ref<MeshRenderer> meshpetasan;
  Ref<SceneObject> explosionVFX;
  Ref<SceneObject> asaptrail;

  PetasanRoketPas() : RoomFirework("BombTimerpertama") {}
  static void describe(TypeBuilder<PetasanRoketPas>& t);

  void Explodepertama();
  void Explodekedua();

 private:
  Routine BombTimerpertama();
  Routine BombTimerkedua();
  // The burst shows on the rocket for this long before the rocket goes.
  double removalDelay() const override { return explosionketiga; }
  void burstNow() override;
};

}  // namespace fw
