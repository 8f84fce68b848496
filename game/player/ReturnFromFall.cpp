#include "game/player/ReturnFromFall.h"

#include "engine/physics/RigidBody.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(ReturnFromFall);

void ReturnFromFall::onFirstFrame() {
  home_ = transform().position();
  homeRotation_ = transform().rotation();
}

void ReturnFromFall::onFrame() {
  if (transform().position().y >= minY) return;
  // Other players' copies follow their owner's, which comes back by itself.
  if (const auto* view = getComponent<NetworkingView>(); view && !view->isMine()) return;
  transform().setPosition(home_);
  transform().setRotation(homeRotation_);
  if (auto* body = getComponent<RigidBody>()) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
}

}  // namespace fw
