/*
 * Steps the world in a loop, testing the limits before each frame, so a limit of zero runs none.
 */
#include "engine/headless/HeadlessRunner.h"

#include <chrono>
#include <thread>

#include "engine/core/World.h"

namespace fw {

int64_t runHeadless(World& world, const RunLimits& limits, const std::atomic<bool>* stop) {
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const double startTime = world.time().time();
  int64_t frames = 0;
  for (;;) {
    if (limits.frames && frames >= *limits.frames) break;
    // The small tolerance keeps rounding in the summed frame times from adding an extra frame.
    if (limits.seconds && world.time().time() - startTime >= *limits.seconds - 1e-9) break;
    if (world.quitRequested() || (stop && stop->load())) break;
    world.step(limits.dt);
    ++frames;
    if (limits.realTime) {
      // Deadlines count from the start, so oversleeping does not add up over the run.
      std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                std::chrono::duration<double>(double(frames) * limits.dt)));
    }
  }
  return frames;
}

}  // namespace fw
