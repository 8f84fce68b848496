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

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

class NetworkingView;

class Grenade : public Component {
 public:
  Ref<SceneObject> petasan;
  float movSpeed = 0;
  float explosionSpeed = 0;
  bool alreadymenyala = false;
  float radius = 0;
  float power = 0;
  Ref<NetworkingView> view;
  TemplateRef explosionVFX;
  Ref<SceneObject> sumbumenyala;

  static void describe(TypeBuilder<Grenade>& t);

  void onFirstFrame() override;
  void onParticleHit(SceneObject& emitterObject) override;

  void Explode();
  void petasanhilang();

 private:
  FireworkFuse fuse_{*this, "BombTimer", alreadymenyala, sumbumenyala, &view};
  void PhotosMenyala();
  Routine BombTimer();
  void destroypetasan();
  Routine waktudestroy();
};

}  // namespace fw
