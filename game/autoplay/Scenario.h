/*
 * A scenario for automated play: a JSON array of timed steps, read and
 * checked as a whole before anything runs (docs/scenarios.md has the format).
 *
 *   [{"at": 0.5, "do": "tap", "button": "Equip"},
 *    {"at": 1, "do": "joystick", "x": 0, "y": 0.6, "for": 2},
 *    {"at": 4, "do": "quit"}]
 *
 *   Scenario s = Scenario::load("walk.json");   // throws ScenarioError
 *   for (const ScenarioStep& step : s.steps()) ...
 *
 * "at" is seconds of game time from the first frame of the game scene; it
 * never goes backwards. Unknown steps, unknown or missing fields, values of
 * the wrong type or out of range are refused with the step's index (from 0,
 * as in the array) and its line.
 */
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace fw {

enum class StepKind {
  Press,
  Release,
  Tap,
  Hold,
  Drag,
  Joystick,
  Look,
  Click,
  Type,
  Key,
  Teleport,
  Face,
  Screenshot,
  Quit
};

// The step's name as a scenario writes it ("tap", "joystick", ...).
const char* stepKindName(StepKind kind);

struct ScenarioStep {
  double at = 0;
  StepKind kind = StepKind::Quit;
  // The button, widget, object ("to"), key or file the step names.
  std::string name;
  std::string text;     // type
  double duration = 0;  // hold and joystick "for", drag and look "over"
  Vec2 from{0}, to{0};  // drag, in pixels
  Vec2 amount{0};       // joystick x, y; look dx, dy
  float offset = 1;     // teleport: metres short of the object
  int line = 0;         // in the scenario file
};

class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Scenario {
 public:
  // Throws ScenarioError: "FILE: step N (line L): why", or "FILE: why" for
  // the file as a whole.
  static Scenario parse(const std::string& text, const std::string& fileName);
  static Scenario load(const std::filesystem::path& file);

  const std::vector<ScenarioStep>& steps() const { return steps_; }
  const std::string& fileName() const { return fileName_; }

 private:
  std::vector<ScenarioStep> steps_;
  std::string fileName_;
};

}  // namespace fw
