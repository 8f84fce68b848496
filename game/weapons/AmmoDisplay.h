/*
 * A clip display on a weapon model: the weapon tells it the rounds in the
 * clip and the clip's size after every shot, reload and selection. Kinds:
 * TextAmmoDisplay (a number on a label).
 *
 *   "AmmoDisplay": {"object": "Rifle/Model/Counter"}
 */
#pragma once

#include "engine/core/Component.h"

namespace fw {

class AmmoDisplay : public Component {
 public:
  virtual void UpdateAmount(int current, int max) = 0;
};

}  // namespace fw
