#include "game/fireworks/FuseWireLayer.h"

#include <cmath>

#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "game/fireworks/FuseWire.h"
#include "game/fireworks/FusedFirework.h"
#include "game/fireworks/PickUpController.h"
#include "game/input/bl_MobileInput.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

namespace fw {

void FuseWireLayer::describe(TypeBuilder<FuseWireLayer>& t) {
  t.field("wire", &FuseWireLayer::wire)
      .field("layRange", &FuseWireLayer::layRange)
      .field("aimAngle", &FuseWireLayer::aimAngle)
      .field("pickup", &FuseWireLayer::pickup)
      .field("preview", &FuseWireLayer::preview);
}
FW_REGISTER_TYPE(FuseWireLayer);

FusedFirework* fireworkInView(const Transform& camera, std::span<FusedFirework* const> fireworks, float range,
                              float maxAngle) {
  const Vec3 eye = camera.position();
  const Vec3 forward = camera.forward();
  const float minCos = std::cos(glm::radians(maxAngle));
  FusedFirework* best = nullptr;
  float bestCos = minCos;
  for (FusedFirework* f : fireworks) {
    // Only a firework of the room can be named to the other peers; a lit one
    // is already on its way.
    const auto* v = f->getComponent<NetworkingView>();
    if (!v || v->id() == 0 || f->alreadymenyala) continue;
    const Vec3 to = f->transform().position() - eye;
    const float d = glm::length(to);
    if (d > range || d < 1e-4f) continue;
    const float c = glm::dot(to / d, forward);
    if (c > bestCos) {
      bestCos = c;
      best = f;
    }
  }
  return best;
}

void FuseWireLayer::onFrame() {
  const bool holding = pickup && pickup->equipped && pickup->view && pickup->view->isMine();
  if (!holding) start_ = nullptr;
  if (preview) {
    preview->setEnabled(holding && start_);
    if (start_) preview->positions = {start_->transform().position(), transform().position()};
  }
  if (!holding || !pickup->fpsCam || !bl_MobileInput::GetButtonDown("Fire")) return;
  const std::vector<FusedFirework*> all = world().findAll<FusedFirework>();
  FusedFirework* aimed = fireworkInView(pickup->fpsCam->transform(), all, layRange, aimAngle);
  if (!aimed) {
    start_ = nullptr;
    return;
  }
  if (start_ && start_.get() != aimed) lay(*start_, *aimed);
  start_ = aimed;
}

void FuseWireLayer::lay(FusedFirework& from, FusedFirework& to) {
  if (!wire) return;
  NetworkingService& net = NetworkingService::of(world());
  SceneObject* made = net.instantiate(wire.name(), from.transform().position(), identityRotation());
  if (!made) return;
  auto* w = made->getComponent<FuseWire>();
  auto* v = made->getComponent<NetworkingView>();
  if (!w || !v) return;
  v->rpc("SambungSumbu", int(from.getComponent<NetworkingView>()->id()), int(to.getComponent<NetworkingView>()->id()));
}

}  // namespace fw
