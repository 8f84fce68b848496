/*
 * Makes a single request to the engine on the first frame and holds no state of its own.
 */
#include "game/scene/WakeLock.h"

#include "engine/render/ScreenSleep.h"

namespace fw {

FW_REGISTER_TYPE(WakeLock);

void WakeLock::onFirstFrame() { keepScreenAwake(world()); }

}  // namespace fw
