/*
 * Plays a scenario (Scenario.h) in a running world: the world's service
 * made when the program is given --script FILE (see Autoplay.h). Its clock
 * starts at the first frame of the game scene: the first scene in which this
 * peer's player appears, or, when the first scene loaded can give no player
 * at all (no player spawner, no controller, no connection under way), that
 * scene. From then on, in every input phase (before the input system reads
 * its queue) it runs the steps that are due, in order, and moves the fingers
 * of holds, drags, the joystick and looks that are still going on.
 *
 *   auto& runner = world.system<ScenarioRunner>();
 *   runner.start(Scenario::load("walk.json"));
 *
 * A step that cannot be carried out (a button, widget or object that is not
 * there, no local player) is an error line in the log, and the run goes on.
 * The clock's start and every step run are lines in the event trace:
 *   {"ev": "script_clock", "scene": "SampleScene", "origin": 0.0167}
 *   {"ev": "step", "index": 3, "do": "tap", "ok": true}
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/WorldSystem.h"
#include "engine/input/InputSystem.h"
#include "game/autoplay/Scenario.h"
#include "game/autoplay/SyntheticFingers.h"

namespace fw {

class ScenarioRunner : public WorldSystem {
 public:
  explicit ScenarioRunner(World& world);

  // Before the input system, so what a step injects is seen in its own frame.
  int order() const override { return InputSystem::kInputOrder - 1000; }

  void start(Scenario scenario);

  bool clockStarted() const { return origin_.has_value(); }
  // Seconds of game time since the first frame of the game scene.
  double clock() const;
  size_t stepCount() const { return scenario_ ? scenario_->steps().size() : 0; }
  // Steps run so far (also those that failed), and those that failed.
  size_t stepsRun() const { return next_; }
  int failures() const { return failures_; }

  void input(World& world) override;
  void sceneLoaded(World& world) override;

 private:
  struct Hold {
    std::string button;
    double until = 0;
    uint64_t frame = 0;  // pressed in
  };
  // A look or a drag: a finger moved by `total` pixels over `over` seconds.
  struct Glide {
    int finger = 0;  // drags only
    Vec2 from{0}, total{0}, done{0};
    double start = 0, over = 0;
    uint64_t frame = 0;
  };
  struct Joystick {
    double until = 0;
    uint64_t frame = 0;
  };

  bool gameSceneReached();
  void run(size_t index, double now);
  bool carryOut(const ScenarioStep& step, double now, std::string& error);
  void advance(double now);
  // The share of a glide due by `now`, 0..1.
  static float progress(const Glide& g, double now);

  World& world_;
  SyntheticFingers fingers_;
  std::optional<Scenario> scenario_;
  size_t next_ = 0;
  int failures_ = 0;

  int scenesLoaded_ = 0;
  bool sceneFresh_ = false;
  double sceneStart_ = 0;
  std::optional<double> origin_;

  std::vector<Hold> holds_;
  std::optional<Joystick> joystick_;
  std::optional<Glide> look_;
  std::vector<Glide> drags_;
};

}  // namespace fw
