#include "game/fireworks/RoomItemClaim.h"

#include "engine/physics/RigidBody.h"
#include "service/engine/NetworkingView.h"

namespace fw {

bool RoomItemClaim::mayPress(const NetworkingView& view) { return view.isMine() || view.heldByRoom(); }

bool RoomItemClaim::press(NetworkingView& view) {
  if (!view.heldByRoom()) return view.isMine();
  // Presses during the wait send no second request; if the request could not be made, the next
  // press tries again.
  if (!pending_) pending_ = view.requestOwnership();
  return false;
}

bool RoomItemClaim::granted(const NetworkingView& view) {
  if (!pending_) return false;
  if (view.isMine() && !view.heldByRoom()) {
    pending_ = false;
    return true;
  }
  // Refused: another player was first.
  if (!view.ownershipRequested()) pending_ = false;
  return false;
}

void RoomItemClaim::dropped(double now) {
  handBack_ = true;
  droppedAt_ = now;
}

void RoomItemClaim::handBackWhenStill(NetworkingView& view, const RigidBody& body, double now) {
  if (!handBack_ || now - droppedAt_ < kSettleSeconds) return;
  const bool still = body.isSleeping() || body.isKinematic() ||
                     (glm::length(body.velocity()) < kStillSpeed && glm::length(body.angularVelocity()) < kStillSpin);
  if (!still) return;
  handBack_ = false;
  // Only an item this player took goes back; the room's own stay as they are.
  if (!view.heldByRoom()) view.releaseOwnership();
}

}  // namespace fw
