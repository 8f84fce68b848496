#include "game/ads/ADLoader.h"

#include "engine/core/World.h"
#include "packages/ads/Ads.h"

namespace fw {

FW_REGISTER_TYPE(ADLoader);

void ADLoader::onFirstFrame() {
  Ads& ads = Ads::of(world());
  if (ads.consentWasSet()) ads.initialize();
}

}  // namespace fw
