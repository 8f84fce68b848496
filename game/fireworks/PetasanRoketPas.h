/*
 * A networked rocket whose burst is part of the rocket: the stages are those
 * of PetasanRoket, but at the burst the rocket switches on its own effect
 * object `explosionVFX`, turns off its smoke trail and hides its body mesh,
 * pushes the bodies around it, and `explosionketiga` seconds later sends
 * "petasanhilang" so the owner removes the rocket (and its burst with it).
 */
#pragma once

#include "engine/core/World.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

class MeshRenderer;
class NetworkingView;
class ParticleEmitter;

class PetasanRoketPas : public Component {
 public:
  Ref<SceneObject> petasan;
  Ref<MeshRenderer> meshpetasan;
  float movSpeed = 0;
  float explosionpertama = 0;
  float explosionkedua = 0;
  float explosionketiga = 0;
  Ref<ParticleEmitter> part;
  bool alreadymenyala = false;
  float radius = 0;
  float power = 0;
  Ref<NetworkingView> view;
  Ref<SceneObject> explosionVFX;
  Ref<SceneObject> sumbumenyala;
  Ref<SceneObject> asaptrail;

  static void describe(TypeBuilder<PetasanRoketPas>& t);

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
