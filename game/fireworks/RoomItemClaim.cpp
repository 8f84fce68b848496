/*
 * Turns a press on a room-held item into one ownership request, remembered in `pending_` until
 * granted(), polled every frame, sees the hand-over or the refusal.
 */
#include "game/fireworks/RoomItemClaim.h"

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

}  // namespace fw
