/*
 * The ears of a view: the player's camera carries one. The world is heard
 * from the first listener that is switched on; with none switched on,
 * nothing is heard (sounds still run their course). Peers switch off the
 * listeners of the other players' copies so each hears only its own view.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class AudioListener : public Component {
 public:
  static void describe(TypeBuilder<AudioListener>&) {}

  void onEnable() override;
  void onDisable() override;
};

}  // namespace fw
