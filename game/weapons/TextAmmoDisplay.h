/*
 * The clip display as a number: DisplayText shows the rounds in the clip.
 *
 *   {"type": "TextAmmoDisplay", "DisplayText": {"object": "Hud/Clip"}}
 */
#pragma once

#include "engine/core/Reflection.h"
#include "game/weapons/AmmoDisplay.h"

namespace fw {

class Text;

class TextAmmoDisplay : public AmmoDisplay {
 public:
  Ref<Text> DisplayText;

  static void describe(TypeBuilder<TextAmmoDisplay>& t);

  void UpdateAmount(int current, int max) override;
};

}  // namespace fw
