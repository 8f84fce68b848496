/*
 * The shop panel: `Show` toggles it (and its item strip, `shopui`); while it
 * is shown the look pad is off and the settings menu's escape handling is
 * switched off through the scene's EnaDisCanScript. Any escape press closes
 * the shop and switches the settings menu back on, shown or not; it leaves
 * the strip running (only `Show` stops it).
 *
 *   {"type": "IsShowing", "ShopSetting": {"object": "Panels/Shop"},
 *    "shopui": {"object": "Panels/Shop/Strip", "component": "SwipeMenu"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/CanvasGroup.h"
#include "game/menus/EnaDisCanScript.h"
#include "game/menus/SwipeMenu.h"

namespace fw {

class IsShowing : public Component {
 public:
  Ref<CanvasGroup> ShopSetting;
  bool isShowing = false;
  Ref<SwipeMenu> shopui;
  Ref<EnaDisCanScript> EnaScript;

  static void describe(TypeBuilder<IsShowing>& t) {
    t.field("ShopSetting", &IsShowing::ShopSetting)
        .field("isShowing", &IsShowing::isShowing)
        .field("shopui", &IsShowing::shopui)
        .field("EnaScript", &IsShowing::EnaScript)
        .handler("Show", &IsShowing::Show)
        .handler("ShowCanvas", &IsShowing::ShowCanvas)
        .handler("Hide", &IsShowing::Hide)
        .handler("interact", &IsShowing::interact)
        .handler("nointeract", &IsShowing::nointeract);
  }

  void onFrame() override;

  void Show();
  void ShowCanvas();
  void Hide();
  void interact();
  void nointeract();

 private:
  EnaDisCanScript* findSwitch();
};

}  // namespace fw
