/*
 * Turns the launch options into a running system: a scenario for ScenarioRunner or a seeded start
 * for AutoplayBot, never both. Errors travel as text, with an empty string for success, so the
 * caller decides how to exit. The failure report reads the runner's counters, so it has to be
 * asked for while the world still exists.
 */
#include "game/autoplay/Autoplay.h"

#include "engine/core/LaunchOptions.h"
#include "engine/core/World.h"
#include "game/autoplay/AutoplayBot.h"
#include "game/autoplay/ScenarioRunner.h"

namespace fw {

namespace {

// Runs during static initialization, so the options are declared before main() begins.
[[maybe_unused]] const bool declaredAutoplayOptions =
    LaunchOptions::declare({"script", "FILE", "play a scenario of timed steps (docs/scenarios.md)"}) &&
    LaunchOptions::declare({"bot", "", "play on its own (walk, pick up, throw, light) until the run ends"});

}  // namespace

std::string startAutoplay(World& world) {
  const auto& launch = world.options().launch;
  const auto script = launch.find("script");
  const bool bot = launch.contains("bot");
  if (script == launch.end() && !bot) return {};
  if (script != launch.end() && bot) return "give either --script or --bot, not both";
  if (script != launch.end()) {
    try {
      // The scenario is loaded before start() is called, so a ScenarioError leaves the runner
      // unstarted.
      world.system<ScenarioRunner>().start(Scenario::load(script->second));
    } catch (const ScenarioError& e) {
      return std::string("scenario ") + e.what();
    }
  }
  if (bot) world.system<AutoplayBot>().start(world.options().seed);
  return {};
}

std::string autoplayFailure(World& world) {
  const ScenarioRunner* runner = world.findSystem<ScenarioRunner>();
  // No runner or no steps means there is nothing to judge, as in a bot run.
  if (!runner || runner->stepCount() == 0) return {};
  std::string out;
  if (runner->failures() > 0)
    out = std::to_string(runner->failures()) + " of " + std::to_string(runner->stepCount()) +
          " scenario steps could not be carried out";
  if (runner->stepsRun() < runner->stepCount()) {
    // Failed steps and an early end can both apply; they are then joined with "; ".
    out += (out.empty() ? "" : "; ") + std::string("the run ended before scenario step ") +
           std::to_string(runner->stepsRun()) +
           (runner->clockStarted() ? "" : " (no game scene was reached, so the scenario clock never started)");
  }
  return out;
}

}  // namespace fw
