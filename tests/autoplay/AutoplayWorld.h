// The village played offline in one world, with a scenario runner or a bot
// made before the scene loads (as the program does), the log captured and
// the event trace kept in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/EventTrace.h"
#include "engine/core/World.h"
#include "game/autoplay/Scenario.h"
#include "game/autoplay/ScenarioRunner.h"
#include "game/net/OfflinePlay.h"

namespace fw {

constexpr double kFrame = 1.0 / 60;

struct AutoplayWorld {
  explicit AutoplayWorld(uint64_t seed = 1)
      : world(std::make_unique<World>(WorldOptions{.seed = seed, .headless = true, .name = "autoplay"})),
        scope(*world) {
    world->log().setStderrEnabled(false);
    logs = std::make_unique<LogCapture>(world->log());
    world->trace().addListener([this](const EventTrace::Fields& line) { trace.push_back(line); });
  }

  ~AutoplayWorld() {
    logs.reset();
    world.reset();
  }

  // Starts the scenario, then loads the scene.
  ScenarioRunner& play(const std::string& scenario, const std::string& scene = "SampleScene", bool offline = true) {
    ScenarioRunner& runner = world->system<ScenarioRunner>();
    runner.start(Scenario::parse(scenario, "test.json"));
    if (offline) startOfflineRoom(*world);
    world->loadScene(scene);
    return runner;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world->step(kFrame);
  }
  void seconds(double s) { frames(int(s / kFrame + 0.5)); }

  std::vector<EventTrace::Fields> events(const std::string& ev) const {
    std::vector<EventTrace::Fields> out;
    for (const auto& line : trace)
      if (line.value("ev", "") == ev) out.push_back(line);
    return out;
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> out;
    for (const auto& line : logs->lines())
      if (line.level == LogLevel::Error) out.push_back(line.text);
    return out;
  }

  std::unique_ptr<World> world;
  World::Scope scope;
  std::unique_ptr<LogCapture> logs;
  std::vector<EventTrace::Fields> trace;
};

}  // namespace fw
