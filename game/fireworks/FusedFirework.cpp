#include "game/fireworks/FusedFirework.h"

namespace fw {

void FusedFirework::describe(TypeBuilder<FusedFirework>& t) {
  t.field("movSpeed", &FusedFirework::movSpeed)
      .field("alreadymenyala", &FusedFirework::alreadymenyala)
      .field("radius", &FusedFirework::radius)
      .field("power", &FusedFirework::power)
      .field("sumbumenyala", &FusedFirework::sumbumenyala);
}

void FusedFirework::catchFire(bool decides) {
  if (alreadymenyala) return;
  if (!fuse_.throughRoom()) return lightHere();
  if (decides) fuse_.sendIgnition();
}

void FusedFirework::onEnable() { fuse_.enlist(); }

void FusedFirework::onDisable() { fuse_.delist(); }

}  // namespace fw
