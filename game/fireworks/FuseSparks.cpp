#include "game/fireworks/FuseSparks.h"

#include "engine/core/World.h"

namespace fw {

void FuseSparks::describe(TypeBuilder<FuseSparks>& t) { t.field("effect", &FuseSparks::effect); }
FW_REGISTER_TYPE(FuseSparks);

void FuseSparks::onEnable() {
  if (!effect || copy_) return;
  copy_ = &world().instantiate(effect, transform().position(), transform().rotation(), &object());
}

void FuseSparks::onDisable() {
  if (SceneObject* copy = copy_.get()) world().destroy(*copy);
  copy_ = nullptr;
}

}  // namespace fw
