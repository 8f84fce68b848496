/*
 * Stashes a firecracker item left on the ground: every contact that begins
 * with an object tagged "Terrain" starts one more countdown "petasantimer"
 * of `detikhilang` seconds; the first to end leaves a local copy of the
 * vanishing effect `efekpetasanhilang` at `lokasiefekpetasanhilang` and
 * switches the item's object off (which stops the other countdowns).
 *
 * Pick-up and drop cancel the countdowns of the item in hand:
 *   stash->stopRoutine("petasantimer");
 * CallObjek does the same when it recalls the item.
 */
#pragma once

#include "engine/core/World.h"

namespace fw {

class HideFireworks : public Component {
 public:
  float detikhilang = 0;
  Ref<SceneObject> lokasiefekpetasanhilang;
  TemplateRef efekpetasanhilang;

  static void describe(TypeBuilder<HideFireworks>& t);

  void onCollision(const Collision& collision) override;

 private:
  Routine petasantimer();
  void petasanhilang();
};

}  // namespace fw
