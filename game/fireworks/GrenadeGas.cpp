#include "game/fireworks/GrenadeGas.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/fireworks/Grenade.h"

namespace fw {

void GrenadeGas::describe(TypeBuilder<GrenadeGas>& t) {
  t.inherit<FusedFirework>()
      .field("tambahan", &GrenadeGas::tambahan)
      .field("explosionSpeed", &GrenadeGas::explosionSpeed)
      .field("part", &GrenadeGas::part)
      .field("explosionVFX", &GrenadeGas::explosionVFX)
      .routine("BombTimer", &GrenadeGas::BombTimer);
}
FW_REGISTER_TYPE(GrenadeGas);

void GrenadeGas::onFirstFrame() { part = getComponent<ParticleEmitter>(); }

void GrenadeGas::onParticleHit(SceneObject& emitterObject) {
  if (fuse_.flameLights(emitterObject)) lightHere();
}

void GrenadeGas::lightHere() { fuse_.light("kode berhasil!!!"); }

Routine GrenadeGas::BombTimer() {
  // explosionSpeed is used as a wait in seconds: with 2, the burst comes 2 s after the timer
  // starts.
  return fuse_.after(explosionSpeed, [this] { Explode(); });
}

void GrenadeGas::Explode() {
  fuse_.traceBurst();
  explodeFirework(world(), transform().position(), radius, power, explosionVFX);
  // Only copies of the thrown firecrackers (those the items hand out)
  // clean themselves up; a placed original stays as a spent shell.
  static constexpr std::array<std::string_view, 13> kThrownCopies = {"petasandefaultVariant(Clone)",
                                                                     "fireworklemparVariant(Clone)",
                                                                     "petasanasapbiruVariant(Clone)",
                                                                     "petasanasapmerahVariant(Clone)",
                                                                     "petasanasaphijauVariant(Clone)",
                                                                     "petasanasapkuningVariant(Clone)",
                                                                     "petasanasapunguVariant(Clone)",
                                                                     "airmancurVariant(Clone)",
                                                                     "kembanglidiVariant(Clone)",
                                                                     "gasingVariant(Clone)",
                                                                     "kilatVariant(Clone)",
                                                                     "lilinromawiVariant(Clone)",
                                                                     "kuekembangVariant(Clone)"};
  if (FireworkFuse::namedOneOf(object(), kThrownCopies)) fuse_.removeSpent();
}

}  // namespace fw
