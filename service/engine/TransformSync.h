// Keeps a networked object's placement in step across peers.
//
// On the owner's copy it sends the world position and rotation about
// sendRate times a second while they change, unreliably, and the last one
// once more a second after it stopped (in case that one was lost). The
// networking service grants the sends within one budget per peer, longest
// waiting first, so a master client that owns hundreds of room objects stays
// within its message rate. Every other copy plays the received placements back
// interpolationDelay seconds behind, interpolating between the two around
// that moment, and holds the last one when nothing newer came. From the
// first placement on, the copy's rigid body (if any) is kinematic, so local
// forces do not fight the owner's placement; handed over to this peer while
// it stands free, it simulates again as it did before.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

#include <deque>

namespace fw {

class NetworkingView;

class TransformSync : public Component {
 public:
  float sendRate = 15;              // updates per second from the owner
  float interpolationDelay = 0.1f;  // seconds behind the newest arrivals

  static void describe(TypeBuilder<TransformSync>& t) {
    t.field("sendRate", &TransformSync::sendRate).field("interpolationDelay", &TransformSync::interpolationDelay);
  }

  void onFirstFrame() override;
  void onFrame() override;

  // A placement from the owner, as it arrived here (networking service).
  void receive(double arrivalTime, Vec3 position, Quat rotation);
  bool following() const { return following_; }

 private:
  struct Snapshot {
    double time = 0;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  friend class NetworkingService;
  NetworkingView* view();
  void send();
  void sendNow(double now);  // the networking service granted a slot
  double lastSentAt() const { return lastSentAt_; }
  void follow();

  Ref<NetworkingView> view_;
  std::deque<Snapshot> snapshots_;
  double nextSend_ = 0;
  double lastSentAt_ = -1e9;
  Vec3 lastSentPosition_{0.0f};
  Quat lastSentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool resendDue_ = false;  // moved since the last send: send once more after it stops
  bool following_ = false;
  bool kinematicBeforeFollowing_ = false;
};

}  // namespace fw
