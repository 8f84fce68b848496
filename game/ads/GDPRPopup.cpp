#include "game/ads/GDPRPopup.h"

#include "engine/core/World.h"
#include "packages/ads/Ads.h"

namespace fw {

FW_REGISTER_TYPE(GDPRPopup);

void GDPRPopup::YesButtonPressed() { answer(true); }

void GDPRPopup::NoButtonPressed() { answer(false); }

void GDPRPopup::answer(bool accept) {
  Ads& ads = Ads::of(world());
  ads.setUserConsent(accept);
  ads.initialize();
  object().setActive(false);
}

}  // namespace fw
