/*
 * Tests the object's height against kFloor each frame and writes nothing but the position when it
 * is below.
 */
#include "game/scene/tpplayerto.h"

namespace fw {

FW_REGISTER_TYPE(tpplayerto);

void tpplayerto::onFrame() {
  if (transform().position().y < kFloor) transform().setPosition(Vec3(0));
}

}  // namespace fw
