/*
 * The screen's sleep time-out. keepScreenAwake() stops the screen saver (on
 * phones: the screen dimming and locking) for the rest of the run; nothing
 * turns it back on. Headless worlds have no screen and only remember the
 * request.
 *
 *   keepScreenAwake(world());
 */
#pragma once

namespace fw {

class World;

void keepScreenAwake(World& world);
bool screenKeptAwake(World& world);

}  // namespace fw
