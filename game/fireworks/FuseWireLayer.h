/*
 * Laying fuse wires from the reel in the hand. With the reel picked up
 * ("Equip", through the item's PickUpController), each press of "Fire" while
 * facing a firework on the ground within `layRange` picks it: the first
 * press marks where the wire starts, each further one lays a networked
 * `wire` (a FuseWire) from the last firework picked to this one, so pressing
 * "Fire" at A, B and C lays A->B and B->C. "Fire" facing no firework lets go
 * of the start. Only the holder's copy reads the button; `preview` (a line
 * of this peer's own) shows the wire still to be laid, from the start to the
 * hand.
 *
 * Two buttons a phone already has, and the aim of the look pad, are all it
 * takes: no drag across the screen, no extra button on the HUD.
 *
 *   {"type": "FuseWireLayer", "wire": "SumbuKabel", "layRange": 6, "aimAngle": 20,
 *    "pickup": {"object": "ItemSumbuKabel"}, "preview": {"object": "ItemSumbuKabel/Pratinjau"}}
 */
#pragma once

#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class FusedFirework;
class LineRenderer;
class NetworkingView;
class PickUpController;
class Transform;

// Of `fireworks`, the networked one nearest the middle of the view of
// `camera`, within `range` of it and `maxAngle` degrees of its forward axis;
// null when none is.
FusedFirework* fireworkInView(const Transform& camera, std::span<FusedFirework* const> fireworks, float range,
                              float maxAngle);

class FuseWireLayer : public Component {
 public:
  TemplateRef wire;
  float layRange = 6;   // metres from the camera
  float aimAngle = 20;  // degrees off the middle of the view
  Ref<PickUpController> pickup;
  Ref<LineRenderer> preview;

  static void describe(TypeBuilder<FuseWireLayer>& t);

  void onFrame() override;

  // The firework the next wire starts from (null: none picked yet).
  FusedFirework* start() const { return start_.get(); }

 private:
  void lay(FusedFirework& from, FusedFirework& to);

  Ref<FusedFirework> start_;
};

}  // namespace fw
