#include "game/meteors/MeteorFall.h"

#include <algorithm>

#include "engine/core/World.h"
#include "game/meteors/MeteorMainMenu.h"
#include "game/meteors/MeteorMeledak.h"

namespace fw {

FW_REGISTER_TYPE(MeteorFall);

bool MeteorFall::showStarted() const {
  if (const auto* world = getComponent<MeteorMeledak>()) return world->started();
  if (const auto* menu = getComponent<MeteorMainMenu>()) return menu->started();
  return true;
}

void MeteorFall::onFrame() {
  if (!target) return;
  Transform& self = transform();
  if (!falling_) {
    if (!showStarted()) return;
    falling_ = true;
    startedAt_ = world().time().time();
    from_ = self.position();
    const Vec3 along = target->transform().position() - from_;
    if (glm::length(along) > 1e-3f) self.setRotation(lookRotation(glm::normalize(along), Vec3(0, 1, 0)));
  }
  const double t = duration > 0 ? (world().time().time() - startedAt_) / duration : 1.0;
  const float s = float(std::clamp(t, 0.0, 1.0));
  // Slow high in the sky, fast near the ground.
  self.setPosition(glm::mix(from_, target->transform().position(), s * s));
}

}  // namespace fw
