/*
 * The switch the shop panel uses to turn the settings menu's escape
 * handling off while the shop is open, and on again when it closes.
 *
 *   {"type": "EnaDisCanScript", "MScript": {"object": "Panels", "component": "MenuScript"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "game/menus/MenuScript.h"

namespace fw {

class EnaDisCanScript : public Component {
 public:
  Ref<MenuScript> MScript;

  static void describe(TypeBuilder<EnaDisCanScript>& t) {
    t.field("MScript", &EnaDisCanScript::MScript)
        .handler("MScriptNyala", &EnaDisCanScript::MScriptNyala)
        .handler("SScriptNyala", &EnaDisCanScript::SScriptNyala);
  }

  void MScriptNyala() {
    if (MScript) MScript->setEnabled(true);
  }
  void SScriptNyala() {
    if (MScript) MScript->setEnabled(false);
  }
};

}  // namespace fw
