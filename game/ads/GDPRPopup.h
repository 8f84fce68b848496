/*
 * The advert panel's yes / no consent pop-up: either answer goes to the ads
 * (personalised or not), starts them and closes the pop-up.
 *
 *   "onClick": [{"object": "GamePanels/Iklan/GDPRPopup", "component": "GDPRPopup", "method": "YesButtonPressed"}]
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class GDPRPopup : public Component {
 public:
  static void describe(TypeBuilder<GDPRPopup>& t) {
    t.handler("YesButtonPressed", &GDPRPopup::YesButtonPressed).handler("NoButtonPressed", &GDPRPopup::NoButtonPressed);
  }

  void YesButtonPressed();
  void NoButtonPressed();

 private:
  void answer(bool accept);
};

}  // namespace fw
