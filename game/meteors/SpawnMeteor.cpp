#include "game/meteors/SpawnMeteor.h"

#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(SpawnMeteor);

void SpawnMeteor::SpawnObject() {
  const Transform& at = Spawnpoint->transform();
  world().instantiate(ObjectToCreate, at.position(), at.rotation());
}

}  // namespace fw
