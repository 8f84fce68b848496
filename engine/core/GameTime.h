/*
 * The world's clocks. Game time advances by the capped frame duration times
 * the time scale; unscaled time ignores the scale. While fixed steps run,
 * deltaTime() reads the fixed step.
 */
#pragma once

#include <cstdint>

namespace fw {

class GameTime {
 public:
  static constexpr double kFixedStep = 0.02;
  static constexpr double kMaxFrame = 0.1;

  double time() const { return time_; }
  double deltaTime() const { return inFixedStep_ ? kFixedStep : deltaTime_; }
  double unscaledTime() const { return unscaledTime_; }
  double unscaledDeltaTime() const { return unscaledDeltaTime_; }
  double fixedDeltaTime() const { return kFixedStep; }
  uint64_t frameCount() const { return frame_; }
  double timeScale() const { return timeScale_; }
  void setTimeScale(double s) { timeScale_ = s < 0 ? 0 : s; }
  bool inFixedStep() const { return inFixedStep_; }

 private:
  friend class World;
  double time_ = 0;
  double deltaTime_ = 0;
  double unscaledTime_ = 0;
  double unscaledDeltaTime_ = 0;
  double timeScale_ = 1;
  double fixedAccumulator_ = 0;
  uint64_t frame_ = 0;
  bool inFixedStep_ = false;
};

}  // namespace fw
