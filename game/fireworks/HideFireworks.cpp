/*
 * Starts a countdown at each contact with the ground and, when one ends, shows the vanishing
 * effect and switches the object off.
 */
#include "game/fireworks/HideFireworks.h"

#include "engine/physics/Collision.h"

namespace fw {

void HideFireworks::describe(TypeBuilder<HideFireworks>& t) {
  t.field("detikhilang", &HideFireworks::detikhilang)
      .field("lokasiefekpetasanhilang", &HideFireworks::lokasiefekpetasanhilang)
      .field("efekpetasanhilang", &HideFireworks::efekpetasanhilang)
      .routine("petasantimer", &HideFireworks::petasantimer);
}
FW_REGISTER_TYPE(HideFireworks);

// Each bounce starts one more countdown; the first one to end wins.
void HideFireworks::onCollision(const Collision& collision) {
  if (collision.object && collision.object->compareTag("Terrain")) startRoutine("petasantimer");
}

Routine HideFireworks::petasantimer() {
  // With detikhilang 10 and contacts at 0 s and 4 s, the item vanishes at 10 s; the second
  // countdown is stopped with the object.
  co_await waitSeconds(detikhilang);
  petasanhilang();
}

void HideFireworks::petasanhilang() {
  world().instantiate(efekpetasanhilang, lokasiefekpetasanhilang->transform().position(), identityRotation());
  object().setActive(false);
}

}  // namespace fw
