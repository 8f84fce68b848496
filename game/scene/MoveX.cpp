/*
 * Scales each step by the frame's delta time: at speed 2.5 a frame of 0.02 s moves 0.05 units.
 */
#include "game/scene/MoveX.h"

#include "engine/core/World.h"

namespace fw {

FW_REGISTER_TYPE(MoveX);

void MoveX::onFrame() { transform().translate(Vec3(speed * float(world().time().deltaTime()), 0, 0), Space::Self); }

}  // namespace fw
