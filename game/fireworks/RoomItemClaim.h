/*
 * Taking one of the room's items online: the room owns a scene's items, so a
 * player who presses for one that nobody has taken first asks the service
 * for it, and the pick-up follows on this peer once the hand-over arrives.
 * Once the taker drops it and it has come to rest, it goes back to the room,
 * so any player may take it next (handed back only at rest: until then the
 * taker's copy, which was pushed, is the one the others follow).
 * Shared by the pick-up controllers.
 *
 *   if (!claim.mayPress(*view)) return;          // another player holds it
 *   if (claim.granted(*view) && !slotFull()) view->rpc("PickUp");
 *   if (pressed && claim.press(*view)) view->rpc("PickUp");
 *   claim.dropped(time);                          // Drop, on the taker's copy
 *   claim.handBackWhenStill(*view, *rb, time);    // every frame while not held
 */
#pragma once

namespace fw {

class NetworkingView;
class RigidBody;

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

  // The item left this peer's hand at game time `now` / came back into it.
  void dropped(double now);
  void pickedUp() { handBack_ = false; }
  // After a drop: gives the item back to the room once it has lain still
  // (a short while after the drop, slow and hardly turning).
  void handBackWhenStill(NetworkingView& view, const RigidBody& body, double now);

  static constexpr double kSettleSeconds = 0.5;
  static constexpr float kStillSpeed = 0.05f;  // m/s
  static constexpr float kStillSpin = 0.2f;    // rad/s

 private:
  bool pending_ = false;
  bool handBack_ = false;
  double droppedAt_ = 0;
};

}  // namespace fw
