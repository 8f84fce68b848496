#include "game/net/SpawnPlayers.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/net/ItemWiring.h"
#include "game/player/PlayerRig.h"
#include "packages/culling/VisibilityCulling.h"
#include "service/engine/NetworkingService.h"

namespace fw {

FW_REGISTER_TYPE(SpawnPlayers);

void SpawnPlayers::onFirstFrame() {
  if (!PlayerTemplate) {
    world().log().error("SpawnPlayers: no player template set");
    return;
  }
  // x is drawn before z.
  const float x = world().random().range(minx, maxx);
  const float z = world().random().range(minz, maxz);
  SceneObject* player =
      NetworkingService::of(world()).instantiate(PlayerTemplate.name(), Vec3(x, 1, z), Quat(1, 0, 0, 0));
  // A peer joining a room receives the room's items before its player
  // exists, or later; they must know its rig before their own first frame.
  if (player) {
    PlayerRig::wireItems(world());
    world().system<ItemWiring>();
  }
  for (Camera* camera : world().findAll<Camera>()) {
    if (!camera->enabled()) continue;
    VisibilityCulling::InstanceOrNew(world()).AddCamera(*camera);
    break;
  }
}

}  // namespace fw
