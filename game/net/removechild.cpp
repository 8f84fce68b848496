/*
 * Destruction waits for the frame's end, so the child list holds still while looped.
 */
#include "game/net/removechild.h"

#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(removechild);

void removechild::destroylistroom() {
  for (Transform* child : object().transform().children()) world().destroy(child->object());
}

}  // namespace fw
