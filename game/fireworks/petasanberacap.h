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

#include "engine/core/World.h"
#include "game/fireworks/FireworkFuse.h"

namespace fw {

class NetworkingView;
class ParticleEmitter;

class petasanberacap : public Component {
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
  Ref<SceneObject> sumbumenyala;
  Ref<SceneObject> explosionVFX;
  Ref<SceneObject> menyala;

  static void describe(TypeBuilder<petasanberacap>& t);

  void onFirstFrame() override;
  void onParticleHit(SceneObject& emitterObject) override;

  void Explodepertama();
  void Explodekedua();
  void Explodeketiga();
  void petasanhilang();

 private:
  FireworkFuse fuse_{*this, "BombTimerpertama", alreadymenyala, sumbumenyala, &view};
  void PhotosMenyala();
  void destroypetasan();
  Routine BombTimerpertama();
  Routine BombTimerkedua();
  Routine BombTimerketiga();
  Routine waktudestroy();
};

}  // namespace fw
