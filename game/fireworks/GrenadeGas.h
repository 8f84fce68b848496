/*
 * The local firecracker: lit by flame particles of an emitter tagged
 * "tebakanbakar" on the peer they touch, with no remote call (online, every
 * peer's copy of the holder's flame lights that peer's copy). After
 * `explosionSpeed` seconds it explodes like Grenade (effect, forces), then
 * removes itself at once if it is a copy of one of the three thrown
 * firecracker templates ("petasandefaultVariant(Clone)",
 * "fireworklemparVariant(Clone)", "petasanasapbiruVariant(Clone)"); any other
 * object stays, spent. The owner of a networked copy also removes it from
 * the room (see FireworkFuse::removeSpent).
 *
 *   {"type": "GrenadeGas", "explosionSpeed": 2, "radius": 3, "power": 400,
 *    "explosionVFX": "ExplosionSmall", "sumbumenyala": {"object": "Cracker/Fuse"}}
 */
#pragma once

#include "game/fireworks/FusedFirework.h"

namespace fw {

class Grenade;
class ParticleEmitter;

// The fields every fused firework has (FusedFirework; movSpeed is not
// consulted here), plus:
class GrenadeGas : public FusedFirework {
 public:
  Ref<Grenade> tambahan;  // not consulted
  float explosionSpeed = 0;
  Ref<ParticleEmitter> part;
  TemplateRef explosionVFX;

  GrenadeGas() : FusedFirework("BombTimer") {}
  static void describe(TypeBuilder<GrenadeGas>& t);

  void onFirstFrame() override;
  void onParticleHit(SceneObject& emitterObject) override;

  void Explode();

 private:
  void lightHere() override;
  Routine BombTimer();
};

}  // namespace fw
