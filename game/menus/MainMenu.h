/*
 * The main menu's handlers, each bound to a control of the "MainMenu" scene:
 * offline play (`offlinemodetrue`, then `offlinedesa` for the village or
 * `offlinekota` for the city), the advert timer (`detikaniklan`: an
 * interstitial `sec` seconds later, cancelled by leaving the menu), the
 * channel link (`OpenURL`, the address of the "GameLinks" resource) and
 * `Quit`.
 *
 *   "onClick": [{"object": "Menu", "component": "MainMenu", "method": "offlinemodetrue"},
 *               {"object": "Menu", "component": "MainMenu", "method": "offlinedesa"}]
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class MainMenu : public Component {
 public:
  float sec = 0;

  static void describe(TypeBuilder<MainMenu>& t) {
    t.field("sec", &MainMenu::sec)
        .handler("offlinemodetrue", &MainMenu::offlinemodetrue)
        .handler("offlinedesa", &MainMenu::offlinedesa)
        .handler("offlinekota", &MainMenu::offlinekota)
        .handler("detikaniklan", &MainMenu::detikaniklan)
        .handler("Quit", &MainMenu::Quit)
        .handler("OpenURL", &MainMenu::OpenURL);
  }

  void offlinemodetrue();
  void offlinedesa();
  void offlinekota();
  void detikaniklan();
  void Quit();
  void OpenURL();

 private:
  void loadGameScene(const std::string& name);
  Routine panggiliklannya();
};

}  // namespace fw
