/*
 * A networked firecracker chain in three stages, lit like the rockets
 * ("PhotosMenyala" to every peer): after `explosionpertama` it stops its fuse
 * sparks and gets a push along forward; after `explosionkedua` its burning
 * chain effects (`explosionVFX`, `menyala`) come on; after `explosionketiga`
 * it asks for its removal ("waktudestroy", 0.1 s, then "petasanhilang"; the
 * owner removes it). The chain crackles but pushes no other body: `radius`
 * and `power` are kept for the editor only.
 */
#pragma once

#include "game/fireworks/RoomFirework.h"
#include "game/fireworks/StageFields.h"

namespace fw {

// Fields, remote calls and removal of a room firework (RoomFirework), the
// stage fields (StageFields), plus:
class petasanberacap : public RoomFirework, public StageFields {
 public:
  Ref<SceneObject> explosionVFX;
  Ref<SceneObject> menyala;

  petasanberacap() : RoomFirework("BombTimerpertama") {}
  static void describe(TypeBuilder<petasanberacap>& t);

  void Explodepertama();
  void Explodekedua();
  void Explodeketiga();

 private:
  Routine BombTimerpertama();
  Routine BombTimerkedua();
  Routine BombTimerketiga();
  void burstNow() override;
};

}  // namespace fw
