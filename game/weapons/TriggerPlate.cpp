#include "game/weapons/TriggerPlate.h"

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(TriggerPlate);

void TriggerPlate::onTriggerEnter(Collider& other) {
  SceneObject& body = other.bodyObject();
  if (!body.compareTag("Player")) return;
  if (const auto* view = body.getComponent<NetworkingView>(); view && !view->isMine()) return;
  if (world().trace().enabled())
    world().trace().emit("trigger", {{"id", object().id()}, {"name", object().name()}, {"actions", actions.size()}});
  Trigger();
}

}  // namespace fw
