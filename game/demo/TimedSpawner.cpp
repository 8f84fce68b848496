/*
 * Spawns from a single routine that places a copy, counts it and then waits, so the first copy
 * comes without delay.
 */
#include "game/demo/TimedSpawner.h"

namespace fw {

void TimedSpawner::describe(TypeBuilder<TimedSpawner>& t) {
  t.field("template", &TimedSpawner::spawnTemplate)
      .field("interval", &TimedSpawner::interval)
      .field("count", &TimedSpawner::count)
      .field("spread", &TimedSpawner::spread)
      .routine("SpawnLoop", &TimedSpawner::SpawnLoop);
}
FW_REGISTER_TYPE(TimedSpawner);

void TimedSpawner::onFirstFrame() { startRoutine("SpawnLoop"); }

Routine TimedSpawner::SpawnLoop() {
  while (count == 0 || spawned_ < count) {
    // The circle's x and y become world x and z, so copies spread level around the spawner,
    // whatever its rotation.
    const Vec2 offset = world().random().insideUnitCircle() * spread;
    const Vec3 at = transform().position() + Vec3(offset.x, 0, offset.y);
    world().instantiate(spawnTemplate, at, transform().rotation());
    ++spawned_;
    co_await waitSeconds(interval);
  }
}

}  // namespace fw
