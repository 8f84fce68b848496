/*
 * The single-stage firecracker of the room: a networked physics body with a
 * fuse. On its first frame it pushes itself along its forward axis; flame
 * particles of an emitter tagged "tebakanbakar" make the peer they touch
 * send "PhotosMenyala", which lights the fuse on every peer; after
 * `explosionSpeed` seconds every peer explodes its own copy (a local effect
 * and explosion forces on its own bodies) and 0.1 s later asks for the
 * removal with "petasanhilang", which only the owner carries out.
 *
 *   {"type": "Grenade", "petasan": {"object": "Cracker"}, "movSpeed": 300,
 *    "explosionSpeed": 2.5, "radius": 4, "power": 600,
 *    "explosionVFX": "ExplosionSmall", "sumbumenyala": {"object": "Cracker/Fuse"}}
 *
 * Needs a NetworkingView, a RigidBody and a collider on the same object.
 */
#pragma once

#include "game/fireworks/RoomFirework.h"

namespace fw {

// Fields, remote calls and removal of a room firework (RoomFirework), plus:
class Grenade : public RoomFirework {
 public:
  float explosionSpeed = 0;
  TemplateRef explosionVFX;

  Grenade() : RoomFirework("BombTimer") {}
  static void describe(TypeBuilder<Grenade>& t);

  void onFirstFrame() override;

  void Explode();

 private:
  Routine BombTimer();
  void burstNow() override;
};

}  // namespace fw
