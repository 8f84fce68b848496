#include "game/fireworks/GrenadeGas.h"

#include <array>
#include <string_view>

#include "engine/core/World.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/fireworks/Grenade.h"

namespace fw {

void GrenadeGas::describe(TypeBuilder<GrenadeGas>& t) {
  t.field("tambahan", &GrenadeGas::tambahan)
      .field("movSpeed", &GrenadeGas::movSpeed)
      .field("explosionSpeed", &GrenadeGas::explosionSpeed)
      .field("part", &GrenadeGas::part)
      .field("alreadymenyala", &GrenadeGas::alreadymenyala)
      .field("radius", &GrenadeGas::radius)
      .field("power", &GrenadeGas::power)
      .field("explosionVFX", &GrenadeGas::explosionVFX)
      .field("sumbumenyala", &GrenadeGas::sumbumenyala)
      .routine("BombTimer", &GrenadeGas::BombTimer);
}
FW_REGISTER_TYPE(GrenadeGas);

void GrenadeGas::onFirstFrame() { part = getComponent<ParticleEmitter>(); }

void GrenadeGas::onParticleHit(SceneObject& emitterObject) {
  if (!emitterObject.compareTag("tebakanbakar") || alreadymenyala) return;
  startRoutine("BombTimer");
  world().log().info("kode berhasil!!!");
  sumbumenyala->setActive(true);
  alreadymenyala = true;
}

Routine GrenadeGas::BombTimer() {
  co_await waitSeconds(explosionSpeed);
  Explode();
}

void GrenadeGas::Explode() {
  explodeFirework(world(), transform().position(), radius, power, explosionVFX);
  // Only copies of the thrown firecrackers clean themselves up; a placed
  // original stays as a spent shell.
  static constexpr std::array<std::string_view, 3> kThrownCopies = {
      "petasandefaultVariant(Clone)", "fireworklemparVariant(Clone)", "petasanasapbiruVariant(Clone)"};
  for (std::string_view name : kThrownCopies) {
    if (object().name() == name) {
      world().destroy(object());
      return;
    }
  }
}

}  // namespace fw
