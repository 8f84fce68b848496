#include "service/engine/TransformSync.h"

#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "service/client/RoomClient.h"
#include "service/engine/NetworkingService.h"
#include "service/engine/NetworkingView.h"

#include <glm/gtc/quaternion.hpp>

namespace fw {

FW_REGISTER_TYPE(TransformSync);

namespace {
constexpr double kResendAfterStop = 1.0;
constexpr std::size_t kMaxSnapshots = 64;
}  // namespace

NetworkingView* TransformSync::view() {
  if (!view_) view_ = object().getComponent<NetworkingView>();
  return view_.get();
}

void TransformSync::onFirstFrame() { view(); }

void TransformSync::onFrame() {
  NetworkingView* v = view();
  if (!v || v->id() == 0) return;
  const bool mine = v->isMine();
  if (mine && following_) {
    // Handed over to this peer (a room item taken, the master gone): it
    // places the copy now. A free-standing body simulates again as it did
    // before it followed; one in a hand stays as the hand keeps it.
    following_ = false;
    snapshots_.clear();
    if (RigidBody* body = getComponent<RigidBody>(); body && !transform().parent())
      body->setKinematic(kinematicBeforeFollowing_);
  }
  if (mine) {
    send();
  } else {
    follow();
  }
}

void TransformSync::send() {
  const double now = world().time().unscaledTime();
  if (now < nextSend_) return;
  const bool moved = transform().position() != lastSentPosition_ || transform().rotation() != lastSentRotation_;
  if (!moved && !(resendDue_ && now - lastSentAt_ >= kResendAfterStop)) return;
  NetworkingService::of(world()).requestPlacement(*this);
}

void TransformSync::sendNow(double now) {
  NetworkingView* v = view();
  if (!v || v->id() == 0) return;
  const Vec3 position = transform().position();
  const Quat rotation = transform().rotation();
  resendDue_ = position != lastSentPosition_ || rotation != lastSentRotation_;
  lastSentPosition_ = position;
  lastSentRotation_ = rotation;
  lastSentAt_ = now;
  nextSend_ = now + 1.0 / std::max(1.0f, sendRate);
  NetworkingService::of(world()).client().sendTransform(v->id(), position, rotation);
}

void TransformSync::receive(double arrivalTime, Vec3 position, Quat rotation) {
  snapshots_.push_back({arrivalTime, position, rotation});
  if (snapshots_.size() > kMaxSnapshots) snapshots_.pop_front();
  if (!following_) {
    following_ = true;
    // Local forces must not fight the owner's placement.
    if (RigidBody* body = getComponent<RigidBody>()) {
      kinematicBeforeFollowing_ = body->isKinematic();
      body->setKinematic(true);
    }
  }
}

void TransformSync::follow() {
  if (snapshots_.empty()) return;
  // Game code may switch the body back to dynamic (an item dropped on every
  // peer); a teleported dynamic body keeps gathering speed, so it stays kinematic.
  if (RigidBody* body = getComponent<RigidBody>(); body && !body->isKinematic()) body->setKinematic(true);
  const double renderTime = world().time().unscaledTime() - interpolationDelay;
  // Drop what lies wholly in the past, keeping one snapshot at or before the
  // render time to interpolate from.
  while (snapshots_.size() > 1 && snapshots_[1].time <= renderTime) snapshots_.pop_front();
  const Snapshot& a = snapshots_.front();
  if (snapshots_.size() == 1 || renderTime <= a.time) {
    transform().setPositionAndRotation(a.position, a.rotation);
    return;
  }
  const Snapshot& b = snapshots_[1];
  const double span = b.time - a.time;
  const float t = span > 1e-9 ? static_cast<float>((renderTime - a.time) / span) : 1.0f;
  transform().setPositionAndRotation(glm::mix(a.position, b.position, t), glm::slerp(a.rotation, b.rotation, t));
}

}  // namespace fw
