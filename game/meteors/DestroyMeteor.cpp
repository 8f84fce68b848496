#include "game/meteors/DestroyMeteor.h"

#include "engine/core/World.h"
#include "engine/physics/Collision.h"

namespace fw {

FW_REGISTER_TYPE(DestroyMeteor);

void DestroyMeteor::onCollision(const Collision& collision) {
  if (collision.object && collision.object->compareTag("meteor")) world().destroy(*collision.object);
}

}  // namespace fw
