#include "game/ads/adrewardw.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "game/meteors/DelayToko.h"

namespace fw {

void adrewardw::describe(TypeBuilder<adrewardw>& t) {
  t.field("ShowRewardMenu", &adrewardw::ShowRewardMenu)
      .field("ButtonReward", &adrewardw::ButtonReward)
      .field("TombolLima", &adrewardw::TombolLima)
      .field("TombolLima1", &adrewardw::TombolLima1)
      .field("TombolLima2", &adrewardw::TombolLima2)
      .field("TombolLima3", &adrewardw::TombolLima3)
      .field("TombolLima4", &adrewardw::TombolLima4)
      .field("TombolLima5", &adrewardw::TombolLima5)
      .field("TombolLima6", &adrewardw::TombolLima6)
      .field("TombolLima7", &adrewardw::TombolLima7)
      .field("TombolLima8", &adrewardw::TombolLima8)
      .field("TombolLima9", &adrewardw::TombolLima9)
      .field("TombolLima10", &adrewardw::TombolLima10)
      .field("TombolLima11", &adrewardw::TombolLima11)
      .field("TombolLima12", &adrewardw::TombolLima12)
      .field("TombolLima13", &adrewardw::TombolLima13)
      .field("TombolLima14", &adrewardw::TombolLima14)
      .field("TombolLima15", &adrewardw::TombolLima15)
      .field("TombolLima16", &adrewardw::TombolLima16)
      .field("TombolLima17", &adrewardw::TombolLima17)
      .field("TombolLima18", &adrewardw::TombolLima18)
      .field("TombolLima19", &adrewardw::TombolLima19)
      .field("TombolLima20", &adrewardw::TombolLima20)
      .field("TombolLima21", &adrewardw::TombolLima21)
      .field("TombolLima22", &adrewardw::TombolLima22)
      .field("TombolLima23", &adrewardw::TombolLima23)
      .field("TombolLima24", &adrewardw::TombolLima24)
      .field("TombolLima25", &adrewardw::TombolLima25)
      .field("TombolLima26", &adrewardw::TombolLima26)
      .handler("startad", &adrewardw::startad)
      .handler("ShowCanvasRewardMenu", &adrewardw::ShowCanvasRewardMenu)
      .handler("HideCanvasRewardMenu", &adrewardw::HideCanvasRewardMenu)
      .handler("HideCanvasButotonRewar", &adrewardw::HideCanvasButotonRewar);
}
FW_REGISTER_TYPE(adrewardw);

std::array<Ref<DelayToko>*, adrewardw::kShopButtons> adrewardw::shopButtons() {
  return {&TombolLima,   &TombolLima1,  &TombolLima2,  &TombolLima3,  &TombolLima4,  &TombolLima5,  &TombolLima6,
          &TombolLima7,  &TombolLima8,  &TombolLima9,  &TombolLima10, &TombolLima11, &TombolLima12, &TombolLima13,
          &TombolLima14, &TombolLima15, &TombolLima16, &TombolLima17, &TombolLima18, &TombolLima19, &TombolLima20,
          &TombolLima21, &TombolLima22, &TombolLima23, &TombolLima24, &TombolLima25, &TombolLima26};
}

void adrewardw::startad() {
  // In field order; a button whose field is unset ends the grant there, as
  // any missing reference ends its handler.
  for (Ref<DelayToko>* button : shopButtons()) (*button)->CountDownTime = kRewardCount;
}

void adrewardw::ShowCanvasRewardMenu() { ShowRewardMenu->show(); }

void adrewardw::HideCanvasRewardMenu() { ShowRewardMenu->hide(); }

void adrewardw::HideCanvasButotonRewar() { ButtonReward->hide(); }

}  // namespace fw
