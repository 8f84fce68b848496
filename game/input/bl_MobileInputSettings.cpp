#include "game/input/bl_MobileInputSettings.h"

#include <memory>

#include "engine/core/Content.h"
#include "engine/core/World.h"

namespace fw {

namespace {
struct SettingsCache {
  std::shared_ptr<bl_MobileInputSettings> record;
  // Stays set once a load has failed, so the retries that follow are silent even if a later one
  // fails for another reason.
  bool reported = false;
};
}  // namespace

void bl_MobileInputSettings::describe(TypeBuilder<bl_MobileInputSettings>& t) {
  t.field("m_UseKeyboardOnEditor", &bl_MobileInputSettings::m_UseKeyboardOnEditor)
      .field("touchPadVerticalSensitivity", &bl_MobileInputSettings::touchPadVerticalSensitivity)
      .field("touchPadHorizontalSensitivity", &bl_MobileInputSettings::touchPadHorizontalSensitivity)
      .field("useAutoFire", &bl_MobileInputSettings::useAutoFire)
      .field("waitBeforeFire", &bl_MobileInputSettings::waitBeforeFire)
      .field("viewDetectionRange", &bl_MobileInputSettings::viewDetectionRange)
      .field("detectRate", &bl_MobileInputSettings::detectRate);
}
FW_REGISTER_TYPE(bl_MobileInputSettings);

bl_MobileInputSettings* bl_MobileInputSettings::Instance() {
  World& world = World::current();
  auto& cache = world.state<SettingsCache>();
  if (cache.record) return cache.record.get();
  try {
    cache.record = world.content().resource<bl_MobileInputSettings>(kResourceName);
  } catch (const ContentError& e) {
    // Asked for every frame by several readers: say it once.
    if (!cache.reported) world.log().error(std::string("input settings: ") + e.what());
    cache.reported = true;
  }
  // The cache shares ownership of the record and the returned pointer does not, so callers should
  // ask again instead of storing it beyond the world's life.
  return cache.record.get();
}

}  // namespace fw
