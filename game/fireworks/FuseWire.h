/*
 * A fuse wire laid on the ground from one firework to the next. Once its
 * start firework is lit (by the lighter's flame or by another wire), the
 * spark runs along the wire at `speed` metres a second with the fuse's sparks
 * and hiss (`sparks`, a SumbuPercikan copy) and lights the firework at its
 * end through that firework's own ignition, so wires laid A->B and B->C light
 * A, B and C in order.
 *
 * The wire's owner (the player who laid it) decides: it joins the ends
 * ("SambungSumbu" with the two fireworks' view ids), lights the wire when it
 * sees the start lit ("PhotosMenyala") and says when the spark has reached
 * the end ("SumbuSampai"); every peer draws the same spark from those calls
 * and the end firework catches fire once, in the same order everywhere.
 * A burnt wire stays dark on the ground for `burntSeconds`, then its owner
 * removes it from the room.
 *
 *   {"type": "FuseWire", "speed": 0.8, "sparks": "SumbuPercikan",
 *    "unburnt": {"object": "SumbuKabel/Utuh"}, "burnt": {"object": "SumbuKabel/Hangus"}}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "service/engine/ServiceReceiver.h"

namespace fw {

class FusedFirework;
class LineRenderer;
class NetworkingView;

class FuseWire : public Component, public service::ServiceReceiver {
 public:
  float speed = 0.8f;         // m/s along the wire
  float burntSeconds = 4.0f;  // how long a burnt wire stays
  TemplateRef sparks;
  Ref<LineRenderer> unburnt;  // from the spark to the end
  Ref<LineRenderer> burnt;    // from the start to the spark
  Ref<NetworkingView> view;

  static void describe(TypeBuilder<FuseWire>& t);

  void onFirstFrame() override;
  void onFrame() override;
  void onPlayerEntered(const service::PlayerPtr& player) override;

  // Owner -> all: the wire runs from the firework with view id `fromView` to
  // the one with `toView`.
  void SambungSumbu(int fromView, int toView);
  // Owner -> all: the spark sets off from the start.
  void PhotosMenyala();
  // Owner -> all: the spark has reached the end; the end firework catches fire.
  void SumbuSampai();

  // The two fireworks (null once gone, or before the ends are known).
  FusedFirework* from() const { return from_.get(); }
  FusedFirework* to() const { return to_.get(); }
  bool joined() const { return fromView_ != 0; }
  bool lit() const { return litAt_ >= 0; }
  bool arrived() const { return arrived_; }
  // How far the spark has come, 0..1 of the wire.
  float progress() const;
  // Seconds the spark takes from end to end, once lit.
  double burnSeconds() const { return burnSeconds_; }

 private:
  void followEnds();
  void draw();
  Routine removeWhenCold();

  Ref<FusedFirework> from_;
  Ref<FusedFirework> to_;
  int fromView_ = 0;
  int toView_ = 0;
  // The ends where their fireworks were last seen (they may burst and go).
  Vec3 start_{0};
  Vec3 end_{0};
  Ref<SceneObject> spark_;
  double litAt_ = -1;
  double burnSeconds_ = 0;
  bool arrived_ = false;
};

}  // namespace fw
