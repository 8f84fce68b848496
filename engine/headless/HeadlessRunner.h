/*
 * Steps a world without a window at a fixed frame duration, either in step
 * with the wall clock (one frame per dt of real time, so several processes
 * can play together) or back to back (fast runs).
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

namespace fw {

class World;

struct RunLimits {
  std::optional<int64_t> frames;
  std::optional<double> seconds;  // of game time
  double dt = 1.0 / 60.0;
  bool realTime = true;
};

// Runs until a limit is reached, the world asks to quit or `stop` turns
// true; returns the number of frames run.
int64_t runHeadless(World& world, const RunLimits& limits, const std::atomic<bool>* stop = nullptr);

}  // namespace fw
