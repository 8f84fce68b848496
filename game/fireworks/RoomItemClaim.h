/*
 * Taking one of the room's items online: the room owns a scene's items, so a
 * player who presses for one that nobody has taken first asks the service
 * for it, and the pick-up follows on this peer once the hand-over arrives.
 * Shared by the pick-up controllers.
 *
 *   if (!claim.mayPress(*view)) return;          // another player holds it
 *   if (claim.granted(*view) && !slotFull()) view->rpc("PickUp");
 *   if (pressed && claim.press(*view)) view->rpc("PickUp");
 */
#pragma once

namespace fw {

class NetworkingView;

class RoomItemClaim {
 public:
  // This peer may press for the item: it owns it, or the room still holds it.
  static bool mayPress(const NetworkingView& view);
  // A pick-up press: true when the pick-up may go ahead at once; otherwise
  // the item is asked for and granted() reports the hand-over.
  bool press(NetworkingView& view);
  // True once, on the first frame the asked-for item is this peer's.
  bool granted(const NetworkingView& view);
  bool pending() const { return pending_; }

 private:
  bool pending_ = false;
};

}  // namespace fw
