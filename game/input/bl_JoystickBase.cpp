#include "game/input/bl_JoystickBase.h"

namespace fw {

FW_REGISTER_TYPE(bl_JoystickBase);

Vec3 bl_JoystickBase::deflection(Vec2 local, Vec2 size) {
  // A collapsed background gives no direction rather than an infinite one.
  const float x = size.x != 0 ? local.x / size.x : 0;
  const float y = size.y != 0 ? local.y / size.y : 0;
  Vec3 v(x, 0, y);
  if (glm::length(v) > 1) v = glm::normalize(v);
  return v;
}

}  // namespace fw
