#include "game/player/ReturnFromFall.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "service/engine/NetworkingView.h"

namespace fw {

FW_REGISTER_TYPE(ReturnFromFall);

namespace {

// How far down a fall looks for something to land on.
constexpr float kGroundSearch = 500;

// To the tenth of a millimetre, as the trace's other positions.
std::vector<double> at(Vec3 p) {
  const auto r = [](float v) { return std::round(double(v) * 1e4) / 1e4; };
  return {r(p.x), r(p.y), r(p.z)};
}

}  // namespace

void ReturnFromFall::onFirstFrame() {
  home_ = transform().position();
  homeRotation_ = transform().rotation();
  lastY_ = home_.y;
}

void ReturnFromFall::onFrame() {
  const float y = transform().position().y;
  const bool sinking = y < lastY_;
  lastY_ = y;
  // Other players' copies follow their owner's, which comes back by itself.
  if (const NetworkingView* v = view(); v && !v->isMine()) return;
  if (transform().parent()) return;
  // The ray only while going down: a resting object asks nothing.
  if (y < minY || (sinking && nothingBelow())) comeBack();
}

const NetworkingView* ReturnFromFall::view() {
  if (const size_t n = object().components().size(); n != componentsSeen_) {
    componentsSeen_ = n;
    view_ = getComponent<NetworkingView>();
  }
  return view_.get();
}

bool ReturnFromFall::nothingBelow() const {
  PhysicsWorld& physics = world().system<PhysicsWorld>();
  // From the top of the object: a prop whose origin sits at its foot, on
  // the ground or a little in it, still has the ground under its top.
  Vec3 from = transform().position();
  for (const Collider* c : object().getComponentsInChildren<Collider>())
    if (c->inPhysicsWorld()) from.y = std::max(from.y, c->boundsMax().y);
  for (const RaycastHit& hit :
       physics.raycastAll(from, Vec3(0, -1, 0), kGroundSearch, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
    if (!hit.collider->transform().isChildOf(transform())) return false;
  }
  return true;
}

void ReturnFromFall::comeBack() {
  const Vec3 from = transform().position();
  transform().setPosition(home_);
  transform().setRotation(homeRotation_);
  lastY_ = home_.y;
  if (auto* body = getComponent<RigidBody>()) {
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
  }
  EventTrace& trace = world().trace();
  if (trace.enabled())
    trace.emit("returned_from_fall",
               {{"id", object().id()}, {"name", object().name()}, {"from", at(from)}, {"to", at(home_)}});
}

}  // namespace fw
