/*
 * Sets a rocket down standing on its fins, its launch (forward) axis
 * straight up, whatever the angle of the hand that made it.
 *
 * Once, when its copy is created, it turns the rocket upright (keeping the
 * hand's heading) and stands it on the first solid thing below the hand
 * within `groundReach` metres, its fins' feet `standHeight` below its
 * origin. Where another rocket already stands there (holding "Fire" on one
 * spot), it takes the nearest free spot a hand's breadth or two beside it.
 * Fins flat on the ground keep it up; on a slope it leans with the ground.
 * With nothing below it stays where it was made, upright, and falls
 * standing.
 *
 * Every peer's copy does this from the same creation placement, so they
 * agree; from the owner's first placement on, the transform sync moves the
 * other copies. Put it on the rocket's root object, after its rigid body and
 * colliders.
 */
#pragma once

#include <optional>

#include "engine/core/World.h"

namespace fw {

class RocketStand : public Component {
 public:
  float standHeight = 0.35f;  // metres from the origin down to the fins' feet
  float groundReach = 3;      // metres below the hand

  static void describe(TypeBuilder<RocketStand>& t);

  void onCreate() override;

 private:
  // Where the fins would rest below `from`: the first solid thing that is
  // not this rocket or the player; none when another rocket is in the way.
  std::optional<Vec3> freeGroundBelow(Vec3 from) const;
};

}  // namespace fw
