// Keeps a networked object's placement in step across peers.
//
// On the owner's copy it sends the world position and rotation about
// sendRate times a second (only when they changed, plus a keep-alive once a
// second), unreliably. Every other copy plays the received placements back
// interpolationDelay seconds behind, interpolating between the two around
// that moment, and holds the last one when nothing newer came. From the
// first placement on, the copy's rigid body (if any) is kinematic, so local
// forces do not fight the owner's placement.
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
  NetworkingView* view();
  void send();
  void follow();

  Ref<NetworkingView> view_;
  std::deque<Snapshot> snapshots_;
  double nextSend_ = 0;
  double lastSentAt_ = -1e9;
  Vec3 lastSentPosition_{0.0f};
  Quat lastSentRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  bool following_ = false;
};

}  // namespace fw
