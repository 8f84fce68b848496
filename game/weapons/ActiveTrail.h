/*
 * A tracer in flight: its pooled line, the unit direction from its start to
 * its end, and how long it still flies. The weapon moves both ends along
 * the direction each frame and switches the line off when the time is up.
 */
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace fw {

class LineRenderer;

struct ActiveTrail {
  Ref<LineRenderer> renderer;
  Vec3 direction{0, 0, 1};
  float remainingTime = 0;
};

}  // namespace fw
